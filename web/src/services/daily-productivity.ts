// The day's tally of experience earned.
import { Feature } from "../lifecycle/feature";
import { jsonSetting, type SettingsStore } from "../settings/settings";
import { finiteOr, isRecord } from "./stored-fields";
import { todayKey } from "./today-key";

/** One day's tally. Only `xpEarned` ever grows; the other counts stay 0. */
export interface DailyStats {
  date: string;
  messagesSent: number;
  focusMinutes: number;
  filesProcessed: number;
  xpEarned: number;
}

function zeroDay(date: string): DailyStats {
  return { date, messagesSent: 0, focusMinutes: 0, filesProcessed: 0, xpEarned: 0 };
}

function readDay(parsed: unknown): DailyStats | undefined {
  if (!isRecord(parsed) || typeof parsed.date !== "string") return undefined;
  return {
    date: parsed.date,
    messagesSent: finiteOr(parsed.messagesSent, 0),
    focusMinutes: finiteOr(parsed.focusMinutes, 0),
    filesProcessed: finiteOr(parsed.filesProcessed, 0),
    xpEarned: finiteOr(parsed.xpEarned, 0),
  };
}

/** The last day's tally; counted only when its date is today. */
export const DAILY_STATS = jsonSetting<DailyStats | null>(
  "pelko_daily_productivity",
  null,
  readDay,
);

/** Today's experience for the hub's daily recap. */
export class DailyProductivity extends Feature {
  static readonly STORAGE_KEY = DAILY_STATS.key;

  private today: DailyStats | null = null;

  constructor(readonly settings: SettingsStore) {
    super();
  }

  /**
   * Today's record, read lazily: the one held, else the stored one when it is
   * today's, else a fresh zero record written over yesterday's. The caller
   * gets the held record itself.
   */
  getTodayStats(): DailyStats {
    const date = todayKey();
    if (this.today?.date === date) return this.today;
    const stored = this.settings.get(DAILY_STATS);
    if (stored?.date === date) {
      this.today = stored;
    } else {
      this.today = zeroDay(date);
      this.save();
    }
    return this.today;
  }

  recordXP(amount: number): void {
    const today = this.getTodayStats();
    today.xpEarned += finiteOr(amount, 0);
    this.save();
  }

  private save(): void {
    if (this.today) this.settings.set(DAILY_STATS, this.today);
  }
}
