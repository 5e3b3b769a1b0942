// Experience, levels, streaks and the accessories they unlock.
import type { Bus } from "../bus/event-bus";
import type { TimerEngineEvents } from "./timer-engine";
import type { PetRequestEvents } from "../app/pet-request-events";
import type { LanguageManager } from "../i18n/language-manager";
import { Feature } from "../lifecycle/feature";
import type { PetAccessory } from "../pet";
import { jsonSetting, type SettingsStore } from "../settings/settings";
import { finiteOr, isRecord } from "./stored-fields";
import { todayKey, yesterdayKey } from "./today-key";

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

export interface XpAward {
  gained: number;
  totalXP: number;
  level: number;
  leveledUp: boolean;
}

export interface LevelProgress {
  level: number;
  totalXP: number;
  xpInLevel: number;
  xpNeededForLevel: number;
  progressPercent: number;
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

/** Accessories in the wardrobe from the start. */
export const STARTER_ACCESSORIES: readonly PetAccessory[] = ["none", "glasses"];

/** The level at which each accessory joins the wardrobe, in unlock order. */
export const UNLOCK_LADDER: readonly (readonly [number, PetAccessory])[] = [
  [2, "coffee_cup"],
  [3, "winter_hat"],
  [4, "headphones"],
  [5, "detective_hat"],
  [6, "wizard_hat"],
  [7, "golden_crown"],
  [8, "sunglasses"],
];

const FOCUS_XP_PER_MINUTE = 10;
const DEFAULT_FOCUS_SEC = 1500;

/** Level 2 at 100 XP, 3 at 400, 4 at 900: level L starts at 100 × (L − 1)². */
export function calcLevel(xp: number): number {
  return Math.floor(Math.sqrt(Math.max(0, xp) / 100)) + 1;
}

export function xpForLevel(level: number): number {
  return level <= 1 ? 0 : 100 * (level - 1) ** 2;
}

function defaultStats(): GamificationStats {
  return {
    totalXP: 0,
    level: 1,
    pomodorosCompleted: 0,
    focusMinutes: 0,
    streakDays: 1,
    lastActiveDate: todayKey(),
    unlockedAccessories: [...STARTER_ACCESSORIES],
    equippedAccessory: "none",
  };
}

/** Appends every ladder accessory due at `level` that the list lacks. */
function unlockUpTo(list: PetAccessory[], level: number): void {
  for (const [at, accessory] of UNLOCK_LADDER) {
    if (at <= level && !list.includes(accessory)) list.push(accessory);
  }
}

// A field that is missing, zero or empty takes its default.
function readStats(parsed: unknown): GamificationStats | undefined {
  if (!isRecord(parsed)) return undefined;
  const fallback = defaultStats();
  const totalXP = finiteOr(parsed.totalXP, 0) || 0;
  const stats: GamificationStats = {
    totalXP,
    level: finiteOr(parsed.level, 0) || calcLevel(totalXP),
    pomodorosCompleted: finiteOr(parsed.pomodorosCompleted, 0) || 0,
    focusMinutes: finiteOr(parsed.focusMinutes, 0) || 0,
    streakDays: finiteOr(parsed.streakDays, 0) || 1,
    lastActiveDate:
      typeof parsed.lastActiveDate === "string" && parsed.lastActiveDate !== ""
        ? parsed.lastActiveDate
        : fallback.lastActiveDate,
    unlockedAccessories: Array.isArray(parsed.unlockedAccessories)
      ? (parsed.unlockedAccessories.filter((name) => typeof name === "string") as PetAccessory[])
      : fallback.unlockedAccessories,
    equippedAccessory:
      typeof parsed.equippedAccessory === "string" && parsed.equippedAccessory !== ""
        ? (parsed.equippedAccessory as PetAccessory)
        : "none",
  };
  unlockUpTo(stats.unlockedAccessories, stats.level);
  return stats;
}

/** The progress record; null (nothing stored) means a first start today. */
export const PET_STATS = jsonSetting<GamificationStats | null>("pelko_pet_stats", null, readStats);

function copyOf(stats: GamificationStats): GamificationStats {
  return { ...stats, unlockedAccessories: [...stats.unlockedAccessories] };
}

/** Experience, levels, the daily streak, focus totals and the wardrobe. */
export class GamificationManager extends Feature {
  private stats: GamificationStats = defaultStats();

  constructor(
    readonly bus: Bus<GamificationEvents & TimerEngineEvents & PetRequestEvents>,
    readonly settings: SettingsStore,
    readonly language: LanguageManager,
  ) {
    super();
  }

  override start(): void {
    this.stats = this.settings.get(PET_STATS) ?? defaultStats();
    this.checkIn();
    this.own(
      this.bus.on("timer:focus-completed", (payload) => {
        const seconds = finiteOr(payload?.durationSec, 0) || DEFAULT_FOCUS_SEC;
        this.recordPomodoro(Math.max(1, Math.round(seconds / 60)));
      }),
    );
    this.own(this.bus.on("chat:message-sent", () => void this.addXP(5, "Aktiv söhbət")));
  }

  /** Once per page load: a day after the last check-in extends the streak, a gap resets it. */
  private checkIn(): void {
    const today = todayKey();
    if (this.stats.lastActiveDate === today) return;
    if (this.stats.lastActiveDate === yesterdayKey()) {
      this.stats.streakDays += 1;
      this.addXP(25, "Daily focus streak bonus");
    } else {
      this.stats.streakDays = 1;
      this.addXP(10, "Daily active check-in");
    }
    this.stats.lastActiveDate = today;
    this.save();
  }

  getStats(): GamificationStats {
    return copyOf(this.stats);
  }

  /** Where the total stands within its level; the level is computed from the XP, not the stored one. */
  getProgress(): LevelProgress {
    const { totalXP } = this.stats;
    const level = calcLevel(totalXP);
    const base = xpForLevel(level);
    const xpNeededForLevel = Math.max(1, xpForLevel(level + 1) - base);
    const xpInLevel = Math.max(0, totalXP - base);
    return {
      level,
      totalXP,
      xpInLevel,
      xpNeededForLevel,
      progressPercent: Math.min(100, Math.floor((xpInLevel / xpNeededForLevel) * 100)),
    };
  }

  calcLevel(xp: number): number {
    return calcLevel(xp);
  }

  xpForLevel(level: number): number {
    return xpForLevel(level);
  }

  /**
   * Adds experience; a level-up unlocks every accessory up to the new level
   * and has the pet cheer once, naming the final level.
   */
  addXP(amount: number, reason: string): XpAward {
    // Also refuses NaN, which would poison the total for good.
    if (!(amount > 0) || !Number.isFinite(amount)) {
      const { totalXP, level } = this.stats;
      return { gained: 0, totalXP, level, leveledUp: false };
    }
    const before = this.stats.level;
    this.stats.totalXP += amount;
    const level = calcLevel(this.stats.totalXP);
    this.stats.level = level;
    const leveledUp = level > before;
    unlockUpTo(this.stats.unlockedAccessories, level);
    this.save();

    const { totalXP } = this.stats;
    this.bus.emit("gamification:xp-gained", { amount, reason, totalXP, level, leveledUp });
    if (leveledUp) {
      this.bus.emit("pet:action", { type: "state", payload: "happy" });
      const template = this.language.t().petHub.levelUpMsg || "Level {level}!";
      this.bus.emit("pet:say", { text: template.replace("{level}", String(level)) });
    }
    return { gained: amount, totalXP, level, leveledUp };
  }

  recordPomodoro(minutes: number): void {
    const whole = Math.max(1, Math.round(finiteOr(minutes, 1)));
    this.stats.pomodorosCompleted += 1;
    this.stats.focusMinutes += whole;
    this.addXP(whole * FOCUS_XP_PER_MINUTE, `${whole} dəqiqəlik Pomodoro tamamlandı`);
  }

  /** Wears an unlocked accessory, or "none"; anything else is refused and nothing changes. */
  equipAccessory(name: PetAccessory): boolean {
    if (name !== "none" && !this.stats.unlockedAccessories.includes(name)) return false;
    this.stats.equippedAccessory = name;
    this.save();
    this.bus.emit("pet:accessory-changed", name);
    return true;
  }

  getEquippedAccessory(): PetAccessory {
    return this.stats.equippedAccessory || "none";
  }

  /** Writes the record; only a write that succeeded is announced. */
  private save(): void {
    if (this.settings.set(PET_STATS, this.stats)) {
      this.bus.emit("gamification:stats-updated", copyOf(this.stats));
    }
  }
}
