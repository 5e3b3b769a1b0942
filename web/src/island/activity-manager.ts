import type { PageBus } from "../bus/bus-events";

/** The stack of items that want the island's attention. Not built yet. */
export class ActivityManager {
  constructor(readonly bus: PageBus) {}
}
