// Points on the outlines of the figure's shapes, in figure units: how far a
// pose moves a shape is how far the farthest of its outline points moves.
import type { Oval } from "./face";

export type Point = readonly [number, number];

/**
 * Points along a path of absolute M, L, Q, C and Z commands (the figure's
 * shapes use no others): each segment's start and `perSegment - 1` points
 * spread over it.
 */
export function pathOutline(d: string, perSegment = 4): Point[] {
  const tokens = d.match(/[MLQCZ]|-?\d*\.?\d+/g) ?? [];
  const points: Point[] = [];
  let i = 0;
  let command = "";
  let x = 0;
  let y = 0;
  const number = () => Number(tokens[i++]);
  while (i < tokens.length) {
    if (/[MLQCZ]/.test(tokens[i])) command = tokens[i++];
    if (command === "Z") continue;
    if (command === "M") {
      x = number();
      y = number();
      continue;
    }
    const control: number[] = [x, y];
    const count = command === "L" ? 1 : command === "Q" ? 2 : 3;
    for (let k = 0; k < count; k++) control.push(number(), number());
    for (let step = 0; step < perSegment; step++) {
      points.push(bezierPoint(control, step / perSegment));
    }
    x = control[control.length - 2];
    y = control[control.length - 1];
  }
  return points;
}

/** `count` points spread around an ellipse, starting at its right end. */
export function ovalOutline({ cx, cy, rx, ry }: Oval, count = 8): Point[] {
  return Array.from({ length: count }, (_, k) => {
    const a = (2 * Math.PI * k) / count;
    return [cx + rx * Math.cos(a), cy + ry * Math.sin(a)] as const;
  });
}

/** The points mirrored about the figure's centre line x = 80. */
export function mirroredOutline(points: readonly Point[]): Point[] {
  return points.map(([x, y]) => [160 - x, y] as const);
}

// A Bézier curve of any degree at t, by repeated interpolation (de Casteljau).
function bezierPoint(control: readonly number[], t: number): Point {
  const c = [...control];
  for (let n = c.length / 2 - 1; n > 0; n--) {
    for (let k = 0; k < n; k++) {
      c[2 * k] += (c[2 * k + 2] - c[2 * k]) * t;
      c[2 * k + 1] += (c[2 * k + 3] - c[2 * k + 1]) * t;
    }
  }
  return [c[0], c[1]];
}
