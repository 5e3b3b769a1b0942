import type { PageBus } from "../bus/bus-events";
import type { LanguageManager } from "../i18n/language-manager";
import type { PetAccessory } from "../pet";

/** The progress record. */
export interface GamificationStats {
  totalXP: number;
  level: number;
  pomodorosCompleted: number;
  focusMinutes: number;
  streakDays: number;
  /** The day of the last check-in, year-month-day. */
  lastActiveDate: string;
  unlockedAccessories: PetAccessory[];
  equippedAccessory: PetAccessory;
}

/** Experience, levels and the wardrobe. Not built yet: nothing is earned and nothing is equipped. */
export class GamificationManager {
  constructor(
    readonly bus: PageBus,
    readonly storage: Storage | null,
    readonly language: LanguageManager,
  ) {}

  getEquippedAccessory(): PetAccessory {
    return "none";
  }

  getStats(): GamificationStats {
    return {
      totalXP: 0,
      level: 1,
      pomodorosCompleted: 0,
      focusMinutes: 0,
      streakDays: 1,
      lastActiveDate: "",
      unlockedAccessories: ["none", "glasses"],
      equippedAccessory: "none",
    };
  }

  addXP(_amount: number, _reason: string): void {}
}
