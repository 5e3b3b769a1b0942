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

/** The map that leaves every point where it is. */
export const IDENTITY: Affine = { a: 1, b: 0, c: 0, d: 1, e: 0, f: 0 };

/** The map that moves every point by `x` and `y`. */
export const moved = (x: number, y: number): Affine => ({ a: 1, b: 0, c: 0, d: 1, e: x, f: y });

/** The map `m` after `n`: a point mapped by `n`, then by `m`. */
export function multiplied(m: Affine, n: Affine): Affine {
  return {
    a: m.a * n.a + m.c * n.b,
    b: m.b * n.a + m.d * n.b,
    c: m.a * n.c + m.c * n.d,
    d: m.b * n.c + m.d * n.d,
    e: m.a * n.e + m.c * n.f + m.e,
    f: m.b * n.e + m.d * n.f + m.f,
  };
}

/**
 * A computed CSS transform ("none", "matrix(…)" or a flat "matrix3d(…)", as
 * the engine gives it) as a map; null for anything else. Read by hand: the
 * walking pet's container has a new one every frame.
 */
export function computedTransform(value: string): Affine | null {
  if (value === "" || value === "none") return IDENTITY;
  const open = value.indexOf("(");
  if (open < 0 || !value.endsWith(")")) return null;
  const kind = value.slice(0, open);
  const numbers = value
    .slice(open + 1, -1)
    .split(",")
    .map(Number);
  if (numbers.some((n) => !Number.isFinite(n))) return null;
  if (kind === "matrix" && numbers.length === 6) {
    const [a, b, c, d, e, f] = numbers as [number, number, number, number, number, number];
    return { a, b, c, d, e, f };
  }
  if (kind === "matrix3d" && numbers.length === 16) {
    const n = numbers;
    // Only a flat one: nothing out of the page's plane, no perspective.
    const flat = n[2] === 0 && n[3] === 0 && n[6] === 0 && n[7] === 0 && n[8] === 0;
    if (!flat || n[9] !== 0 || n[10] !== 1 || n[11] !== 0 || n[14] !== 0 || n[15] !== 1)
      return null;
    return { a: n[0]!, b: n[1]!, c: n[4]!, d: n[5]!, e: n[12]!, f: n[13]! };
  }
  return null;
}

/**
 * Sides of an outline: a polygon of this many sides circumscribed about a
 * round part lies within 1 % of its radius (under half a pixel for the
 * pet's body), and an outline, told once, stays under fifty numbers.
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
