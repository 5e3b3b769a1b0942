// The pet's care meters and the care actions.
import { Feature } from "../lifecycle/feature";
import { jsonSetting, type SettingsStore } from "../settings/settings";
import { finiteOr, isRecord } from "./stored-fields";

export interface CareMeters {
  energy: number;
  happiness: number;
}

export interface PetCareState extends CareMeters {
  cookiesFed: number;
  teasGiven: number;
  /** The last decay step, care action or rest tick, ms since the epoch. */
  lastUpdatedAt: number;
}

/** What a care action did; the caller awards `xpAwarded`. */
export interface CareResult extends CareMeters {
  xpAwarded: number;
}

const DEFAULT_ENERGY = 84;
const DEFAULT_HAPPINESS = 88;
const ENERGY_DECAY_MIN = 12;
const HAPPINESS_DECAY_MIN = 15;

/** Whole numbers within 15..100: no meter ever reaches 0. */
export function clampMeter(value: number): number {
  return Math.min(100, Math.max(15, Math.round(value)));
}

function defaultCare(now: number): PetCareState {
  return {
    energy: DEFAULT_ENERGY,
    happiness: DEFAULT_HAPPINESS,
    cookiesFed: 0,
    teasGiven: 0,
    lastUpdatedAt: now,
  };
}

function readCare(parsed: unknown): PetCareState | undefined {
  if (!isRecord(parsed)) return undefined;
  const now = Date.now();
  return {
    energy: clampMeter(finiteOr(parsed.energy, DEFAULT_ENERGY)),
    happiness: clampMeter(finiteOr(parsed.happiness, DEFAULT_HAPPINESS)),
    cookiesFed: finiteOr(parsed.cookiesFed, 0),
    teasGiven: finiteOr(parsed.teasGiven, 0),
    lastUpdatedAt: finiteOr(parsed.lastUpdatedAt, now),
  };
}

/** The care record; null (nothing stored) means the defaults as of the time it is read. */
export const PET_CARE = jsonSetting<PetCareState | null>("pelko_pet_care_v1", null, readCare);

/** The pet's energy and happiness: they drain with time and rise with care. */
export class PetCare extends Feature {
  private state: PetCareState = defaultCare(Date.now());

  constructor(readonly settings: SettingsStore) {
    super();
  }

  override start(): void {
    this.state = this.settings.get(PET_CARE) ?? defaultCare(Date.now());
    this.applyDecay();
  }

  getState(): PetCareState {
    return { ...this.state };
  }

  /**
   * One step of drain for the time since the last update: energy 1 per 12
   * minutes, happiness 1 per 15. Under 12 minutes nothing changes and the
   * time keeps adding up; after a step the minutes left over are dropped.
   */
  applyDecay(now: number = Date.now()): PetCareState {
    const minutes = Math.max(0, (now - this.state.lastUpdatedAt) / 60000);
    if (minutes >= ENERGY_DECAY_MIN) {
      this.state.energy = clampMeter(this.state.energy - Math.floor(minutes / ENERGY_DECAY_MIN));
      this.state.happiness = clampMeter(
        this.state.happiness - Math.floor(minutes / HAPPINESS_DECAY_MIN),
      );
      this.state.lastUpdatedAt = now;
      this.save();
    }
    return this.getState();
  }

  feedCookie(): CareResult {
    return this.care(18, 10, 8, "cookiesFed");
  }

  giveTea(): CareResult {
    return this.care(24, 8, 8, "teasGiven");
  }

  pat(): CareResult {
    return this.care(3, 12, 5);
  }

  /** One second of rest while the island is collapsed: no decay builds up meanwhile. */
  restTick(): void {
    this.state.energy = clampMeter(this.state.energy + 2);
    this.state.lastUpdatedAt = Date.now();
    this.save();
  }

  private care(
    energy: number,
    happiness: number,
    xpAwarded: number,
    counter?: "cookiesFed" | "teasGiven",
  ): CareResult {
    const now = Date.now();
    this.applyDecay(now);
    this.state.energy = clampMeter(this.state.energy + energy);
    this.state.happiness = clampMeter(this.state.happiness + happiness);
    if (counter) this.state[counter] += 1;
    this.state.lastUpdatedAt = now;
    this.save();
    return { energy: this.state.energy, happiness: this.state.happiness, xpAwarded };
  }

  private save(): void {
    this.settings.set(PET_CARE, this.state);
  }
}
