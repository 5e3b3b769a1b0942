// Readers for fields of stored JSON records: a record written by an older
// page, or edited by hand, may hold anything under a key.

export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/**
 * The stored number, or `fallback` when it is missing or not a finite number
 * (a NaN or a text would otherwise spread into every sum and be saved as null).
 */
export function finiteOr(value: unknown, fallback: number): number {
  return typeof value === "number" && Number.isFinite(value) ? value : fallback;
}
