import { Feature } from "../lifecycle/feature";
import type { SettingsStore } from "../settings/settings";

/** Water, eye breaks, to-dos and the pet's name. Not built yet. */
export class WellnessManager extends Feature {
  constructor(readonly settings: SettingsStore) {
    super();
  }
}
