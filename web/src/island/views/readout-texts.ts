// The read-outs' texts as pure functions: rates, power, the clock, greetings and chime slots.
import type { PowerStatus } from "../../bridge/records";
import type { Dictionary } from "../../i18n/dictionary";

// The idle pill's badge texts and the clock-driven choices of the read-outs.

const two = (n: number) => (n < 10 ? `0${n}` : String(n));

/** The download rate (KB/s) as the network badge shows it. */
export function downloadRateText(kbps: unknown): string {
  const rate = typeof kbps === "number" && Number.isFinite(kbps) ? kbps : 0;
  return rate >= 1024 ? `${(rate / 1024).toFixed(1)} MB/s` : `${Math.round(rate)} KB/s`;
}

/** The power badge's text, or null when it hides: only on battery at 30 % or less. */
export function powerBadgeText(status: PowerStatus | null | undefined): string | null {
  if (status?.is_battery !== true) return null;
  const percent = status.battery_percent;
  if (typeof percent !== "number" || !Number.isFinite(percent) || percent > 30) return null;
  return `${Math.round(percent)}%`;
}

/** Local time as 24-hour "HH:MM". */
export function clockText(date: Date): string {
  return `${two(date.getHours())}:${two(date.getMinutes())}`;
}

export function isNightHour(hour: number): boolean {
  return hour >= 23 || hour < 5;
}

export function greetingFor(hour: number, texts: Dictionary["petHub"]): string {
  if (hour >= 5 && hour < 12) return texts.greetingMorning;
  if (hour >= 18 && hour < 23) return texts.greetingEvening;
  if (isNightHour(hour)) return texts.greetingNight;
  return texts.greetingAfternoon;
}

/** The hour a chime belongs to, with its date: a chime held back one day never blocks the next. */
export function chimeSlot(date: Date): string {
  return `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())} ${two(date.getHours())}`;
}

/** The hourly chime's read-out text. */
export function chimeText(date: Date, petName: string): string {
  return `${two(date.getHours())}:00 | ${petName}`;
}
