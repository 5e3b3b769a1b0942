import type { PageBus } from "../bus/bus-events";
import type { AppBridge } from "../bridge/app-bridge";

/** The island module of the system read-outs. Not built yet. */
export class StatusWidgetsModule {
  constructor(
    readonly bus: PageBus,
    readonly bridge: AppBridge,
    readonly storage: Storage | null,
  ) {}
}
