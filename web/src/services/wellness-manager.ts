/** Water, eye breaks, to-dos and the pet's name. Not built yet. */
export class WellnessManager {
  constructor(readonly storage: Storage | null) {}
}
