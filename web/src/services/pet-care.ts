/** The pet's energy and happiness meters. Not built yet. */
export class PetCare {
  constructor(readonly storage: Storage | null) {}
}
