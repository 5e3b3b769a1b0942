import { Feature } from "../lifecycle/feature";
import type { SettingsStore } from "../settings/settings";

export interface CareMeters {
  energy: number;
  happiness: number;
}

/** What a care action did; the caller awards `xpAwarded`. */
export interface CareResult extends CareMeters {
  xpAwarded: number;
}

/** The pet's energy and happiness meters. Not built yet: the meters stand at their defaults. */
export class PetCare extends Feature {
  constructor(readonly settings: SettingsStore) {
    super();
  }

  /** The meters after the decay for the time since the last step. */
  applyDecay(): CareMeters {
    return { energy: 84, happiness: 88 };
  }

  feedCookie(): CareResult {
    return { ...this.applyDecay(), xpAwarded: 8 };
  }

  giveTea(): CareResult {
    return { ...this.applyDecay(), xpAwarded: 8 };
  }

  pat(): CareResult {
    return { ...this.applyDecay(), xpAwarded: 5 };
  }

  /** One second of rest while the island is collapsed. */
  restTick(): void {}
}
