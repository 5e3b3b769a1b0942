import type { PageBus } from "../bus/bus-events";
import { Feature } from "../lifecycle/feature";
import type { SettingsStore } from "../settings/settings";

export interface TimerEngineEvents {
  /** A focus session was recorded. */
  "timer:focus-completed": { durationSec: number; label: string };
}

/** The focus timer. Not built yet. */
export class TimerEngine extends Feature {
  constructor(
    readonly bus: PageBus,
    readonly settings: SettingsStore,
  ) {
    super();
  }
}
