import type { PageBus } from "../bus/bus-events";
import type { LanguageManager } from "../i18n/language-manager";
import { Feature } from "../lifecycle/feature";
import type { PetAccessory } from "../pet";
import type { SettingsStore } from "../settings/settings";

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

export interface XpGained {
  amount: number;
  reason: string;
  totalXP: number;
  level: number;
  leveledUp: boolean;
}

export interface GamificationEvents {
  /** A copy of the progress record, after every save. */
  "gamification:stats-updated": GamificationStats;
  "gamification:xp-gained": XpGained;
  /** An accessory was equipped. */
  "pet:accessory-changed": PetAccessory;
  /** Nothing in the page sends it; progress counts it when it comes. */
  "chat:message-sent": undefined;
}

/** Experience, levels and the wardrobe. Not built yet: nothing is earned and nothing is equipped. */
export class GamificationManager extends Feature {
  constructor(
    readonly bus: PageBus,
    readonly settings: SettingsStore,
    readonly language: LanguageManager,
  ) {
    super();
  }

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
