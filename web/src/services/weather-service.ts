import { Feature } from "../lifecycle/feature";
import type { SettingsStore } from "../settings/settings";

/** The weather read-out's data. Not built yet. */
export class WeatherService extends Feature {
  constructor(readonly settings: SettingsStore) {
    super();
  }
}
