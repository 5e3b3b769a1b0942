import type { PageBus } from "../bus/bus-events";
import { Feature } from "../lifecycle/feature";

/** The island module of the focus timer. Not built yet. */
export class TimerModule extends Feature {
  constructor(readonly bus: PageBus) {
    super();
  }
}
