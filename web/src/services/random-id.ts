// Ids for records the page creates.
/** `prefix`, the current time in milliseconds, "_" and four random base-36 characters. */
export function randomId(prefix: string, now = Date.now()): string {
  let tail = "";
  for (let i = 0; i < 4; i++) tail += Math.floor(Math.random() * 36).toString(36);
  return `${prefix}${now}_${tail}`;
}
