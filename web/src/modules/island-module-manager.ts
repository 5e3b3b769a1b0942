import type { PageBus } from "../bus/bus-events";

/** Starts and stops the island modules. Not built yet. */
export class IslandModuleManager {
  constructor(
    readonly bus: PageBus,
    readonly storage: Storage | null,
  ) {}
}
