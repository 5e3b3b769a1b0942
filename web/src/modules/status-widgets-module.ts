import type { PageBus } from "../bus/bus-events";
import type { AppBridge } from "../bridge/app-bridge";
import type { IslandModule, IslandModuleContext } from "./island-module";

/** The island module of the system read-outs. Not built yet. */
export class StatusWidgetsModule implements IslandModule {
  readonly id = "status";
  readonly updateRateHz = 1;

  constructor(
    readonly bus: PageBus,
    readonly bridge: AppBridge,
    readonly storage: Storage | null,
  ) {}

  start(_context: IslandModuleContext): void {}

  stop(): void {}
}
