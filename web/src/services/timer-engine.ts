import type { PageBus } from "../bus/bus-events";

/** The focus timer. Not built yet. */
export class TimerEngine {
  constructor(
    readonly bus: PageBus,
    readonly storage: Storage | null,
  ) {}
}
