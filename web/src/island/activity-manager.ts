import type { PageBus } from "../bus/bus-events";
import { Feature } from "../lifecycle/feature";

/** The stack of items that want the island's attention. Not built yet. */
export class ActivityManager extends Feature {
  constructor(readonly bus: PageBus) {
    super();
  }
}
