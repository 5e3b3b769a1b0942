// Close convex outlines around the free pet's parts, for the host's view clip.

/** A point, x then y. */
export type Point = readonly [number, number];
/** An affine map as a DOMMatrix gives it: x' = a x + c y + e, y' = b x + d y + f. */
export interface Affine {
  a: number;
  b: number;
  c: number;
  d: number;
  e: number;
  f: number;
}

/**
 * Sides of an outline: a polygon of this many sides circumscribed about a
 * round part lies within 1 % of its radius (under half a pixel for the
 * pet's body), and a frame's outlines stay a few hundred numbers.
 */
export const OUTLINE_SIDES = 24;

/**
 * The convex polygon of `OUTLINE_SIDES` sides, facing evenly spread
 * directions, that holds every point grown by `radius` (a stroke's half width
 * and the edge's anti-aliasing): its corners, x then y, in order.
 */
export function outlineAround(points: readonly Point[], radius: number): number[] {
  if (points.length === 0) return [];
  const step = (2 * Math.PI) / OUTLINE_SIDES;
  const reach: number[] = [];
  for (let k = 0; k < OUTLINE_SIDES; k++) {
    const nx = Math.cos(k * step);
    const ny = Math.sin(k * step);
    let most = -Infinity;
    for (const [x, y] of points) most = Math.max(most, nx * x + ny * y);
    reach.push(most + radius);
  }
  // Each corner is where the sides facing two neighbouring directions meet.
  const corners: number[] = [];
  const turn = Math.sin(step);
  for (let k = 0; k < OUTLINE_SIDES; k++) {
    const next = (k + 1) % OUTLINE_SIDES;
    const [c0, s0] = [Math.cos(k * step), Math.sin(k * step)];
    const [c1, s1] = [Math.cos(next * step), Math.sin(next * step)];
    corners.push(
      (reach[k]! * s1 - reach[next]! * s0) / turn,
      (c0 * reach[next]! - c1 * reach[k]!) / turn,
    );
  }
  return corners;
}

/** `corners` (x then y) mapped by `m`, to tenths of a pixel, after `count` as the host reads it. */
export function placedOutline(corners: readonly number[], m: Affine): number[] {
  const out = [corners.length / 2];
  for (let i = 0; i + 1 < corners.length; i += 2) {
    const x = corners[i]!;
    const y = corners[i + 1]!;
    out.push(tenths(m.a * x + m.c * y + m.e), tenths(m.b * x + m.d * y + m.f));
  }
  return out;
}

const tenths = (v: number) => Math.round(v * 10) / 10;

/**
 * Whether the outlines `now` (as `placedOutline` gives them, one after
 * another) are those `told` with no corner moved further than `px` along
 * either axis.
 */
export function outlinesWithin(
  told: readonly number[],
  now: readonly number[],
  px: number,
): boolean {
  if (told.length !== now.length) return false;
  for (let at = 0; at < now.length;) {
    const count = now[at]!;
    if (told[at] !== count) return false;
    const end = at + 1 + 2 * count;
    for (at++; at < end; at++) if (!(Math.abs(told[at]! - now[at]!) <= px)) return false;
  }
  return true;
}
