import type { PageBus } from "../bus/bus-events";

/** The island module of the focus timer. Not built yet. */
export class TimerModule {
  constructor(readonly bus: PageBus) {}
}
