// The float of the indicator overlays.
import type { PetAccessory } from "./pose";

/** The indicator overlays: they float up and down while shown. */
export const FLOATING_ACCESSORIES: ReadonlySet<PetAccessory> = new Set<PetAccessory>([
  "sleep-z",
  "think-dots",
  "question",
  "music-notes",
  "sparkles",
]);

/** One float cycle, seconds, and how far up the overlay goes half-way, figure units. */
export const FLOAT_BOB_PERIOD_S = 2.2;
export const FLOAT_BOB_RISE = 4;

// ease-in-out: the cubic Bézier through (0, 0), (0.42, 0), (0.58, 1), (1, 1).
const X1 = 0.42;
const X2 = 0.58;
const bezierX = (s: number) =>
  3 * (1 - s) * (1 - s) * s * X1 + 3 * (1 - s) * s * s * X2 + s * s * s;
const bezierY = (s: number) => s * s * (3 - 2 * s);

/** The ease-in-out curve at progress x (0..1). */
export function easeInOut(x: number): number {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  // x(s) rises steadily, so halving finds s; 24 halvings are far below a pixel.
  let low = 0;
  let high = 1;
  for (let i = 0; i < 24; i++) {
    const mid = (low + high) / 2;
    if (bezierX(mid) < x) low = mid;
    else high = mid;
  }
  return bezierY((low + high) / 2);
}

/**
 * The overlay's vertical offset `elapsed` seconds after it was shown, figure
 * units (negative is up): 0 at the start and end of each cycle and
 * -`FLOAT_BOB_RISE` half-way, eased in and out on both halves.
 */
export function floatBobOffset(elapsed: number): number {
  const phase = (Math.max(0, elapsed) / FLOAT_BOB_PERIOD_S) % 1;
  return -FLOAT_BOB_RISE * easeInOut(phase < 0.5 ? 2 * phase : 2 - 2 * phase);
}
