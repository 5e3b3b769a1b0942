import { Feature } from "../lifecycle/feature";
import type { SettingsStore } from "../settings/settings";

/** One day's tally. */
export interface DailyStats {
  date: string;
  messagesSent: number;
  focusMinutes: number;
  filesProcessed: number;
  xpEarned: number;
}

/** Today's experience and focus tally. Not built yet: every day reads as empty. */
export class DailyProductivity extends Feature {
  constructor(readonly settings: SettingsStore) {
    super();
  }

  getTodayStats(): DailyStats {
    return { date: "", messagesSent: 0, focusMinutes: 0, filesProcessed: 0, xpEarned: 0 };
  }

  recordXP(_amount: number): void {}
}
