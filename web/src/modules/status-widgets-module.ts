import type { AppBridge } from "../bridge/app-bridge";
import type { PageBus } from "../bus/bus-events";
import { Feature } from "../lifecycle/feature";
import type { SettingsStore } from "../settings/settings";
import type { IslandModule, IslandModuleContext } from "./island-module";

/** The island module of the system read-outs. Not built yet. */
export class StatusWidgetsModule extends Feature implements IslandModule {
  readonly id = "status";
  readonly updateRateHz = 1;

  constructor(
    readonly bus: PageBus,
    readonly bridge: AppBridge,
    readonly settings: SettingsStore,
  ) {
    super();
  }

  /** The page starts it without a context; the module manager starts it with one. */
  override start(_context?: IslandModuleContext): void {}

  stop(): void {}
}
