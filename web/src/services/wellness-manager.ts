import { Feature } from "../lifecycle/feature";
import type { SettingsStore } from "../settings/settings";

export interface WaterResult {
  glasses: number;
  goal: number;
  xpAwarded: number;
}

/** The parts of the wellness record the island reads. */
export interface WellnessReading {
  waterGlasses: number;
  waterGoal: number;
  starsCaught: number;
  petName: string;
}

/** Water, eye breaks, to-dos and the pet's name. Not built yet: the defaults stand. */
export class WellnessManager extends Feature {
  constructor(readonly settings: SettingsStore) {
    super();
  }

  getState(): WellnessReading {
    return { waterGlasses: 0, waterGoal: 8, starsCaught: 0, petName: "Pelko" };
  }

  drinkWater(): WaterResult {
    const { waterGlasses, waterGoal } = this.getState();
    return { glasses: waterGlasses, goal: waterGoal, xpAwarded: 5 };
  }

  getPetName(): string {
    return this.getState().petName;
  }
}
