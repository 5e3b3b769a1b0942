import { Feature } from "../lifecycle/feature";
import type { SettingsStore } from "../settings/settings";

/** Today's experience and focus tally. Not built yet. */
export class DailyProductivity extends Feature {
  constructor(readonly settings: SettingsStore) {
    super();
  }
}
