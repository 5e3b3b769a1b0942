// Day keys for the page's daily records.
const pad = (value: number, width = 2) => String(value).padStart(width, "0");

/**
 * The local calendar date as year-month-day ("2024-03-07"): the day key of
 * every daily record of the page. Local, not UTC, so a day rolls over at the
 * user's midnight.
 */
export function todayKey(date: Date = new Date()): string {
  return `${pad(date.getFullYear(), 4)}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

/** The day key of the local calendar day before `date`'s. */
export function yesterdayKey(date: Date = new Date()): string {
  return todayKey(new Date(date.getFullYear(), date.getMonth(), date.getDate() - 1));
}
