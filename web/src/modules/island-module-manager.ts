import type { PageBus } from "../bus/bus-events";
import { Feature } from "../lifecycle/feature";
import type { SettingsStore } from "../settings/settings";

/** Starts and stops the island modules. Not built yet. */
export class IslandModuleManager extends Feature {
  constructor(
    readonly bus: PageBus,
    readonly settings: SettingsStore,
  ) {
    super();
  }
}
