import type { AppBridge } from "../bridge/app-bridge";
import type { PageBus } from "../bus/bus-events";
import { Feature } from "../lifecycle/feature";
import type { SettingsStore } from "../settings/settings";

/** The island module of the system read-outs. Not built yet. */
export class StatusWidgetsModule extends Feature {
  constructor(
    readonly bus: PageBus,
    readonly bridge: AppBridge,
    readonly settings: SettingsStore,
  ) {
    super();
  }
}
