import { Feature } from "../lifecycle/feature";
import type { SettingsStore } from "../settings/settings";

/** The pet's energy and happiness meters. Not built yet. */
export class PetCare extends Feature {
  constructor(readonly settings: SettingsStore) {
    super();
  }
}
