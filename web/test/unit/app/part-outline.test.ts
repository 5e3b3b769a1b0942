import { describe, expect, it } from "vitest";
import {
  computedTransform,
  multiplied,
  OUTLINE_SIDES,
  outlineAround,
  type Point,
} from "../../../src/app/part-outline";

/** Whether (x, y) lies inside the convex polygon `corners` (x then y, in order), with slack. */
function inside(corners: number[], x: number, y: number, slack = 1e-9): boolean {
  let sign = 0;
  for (let i = 0; i < corners.length; i += 2) {
    const [ax, ay] = [corners[i]!, corners[i + 1]!];
    const [bx, by] = [corners[(i + 2) % corners.length]!, corners[(i + 3) % corners.length]!];
    const cross = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
    const length = Math.hypot(bx - ax, by - ay) || 1;
    if (Math.abs(cross / length) <= slack) continue;
    if (sign === 0) sign = Math.sign(cross);
    else if (Math.sign(cross) !== sign) return false;
  }
  return true;
}

describe("outlineAround", () => {
  const circle: Point[] = Array.from({ length: 90 }, (_, i) => [
    30 + 10 * Math.cos((i * Math.PI) / 45),
    40 + 10 * Math.sin((i * Math.PI) / 45),
  ]);

  it("holds every point grown by the radius, and hugs a round shape", () => {
    const corners = outlineAround(circle, 2);
    expect(corners).toHaveLength(2 * OUTLINE_SIDES);
    for (const [x, y] of circle) {
      for (let i = 0; i < 360; i += 15) {
        const t = (i * Math.PI) / 180;
        expect(inside(corners, x + 2 * Math.cos(t), y + 2 * Math.sin(t), 1e-6)).toBe(true);
      }
    }
    // No corner stands further out than a polygon of its sides must.
    for (let i = 0; i < corners.length; i += 2) {
      const out = Math.hypot(corners[i]! - 30, corners[i + 1]! - 40);
      expect(out).toBeLessThanOrEqual(12 / Math.cos(Math.PI / OUTLINE_SIDES) + 1e-9);
    }
  });

  it("keeps a turned thin part thin", () => {
    // A 40 x 2 stroke turned by 30 degrees: its outline is not its upright box.
    const t = Math.PI / 6;
    const line: Point[] = [0, 10, 20, 30, 40].map((s) => [s * Math.cos(t), s * Math.sin(t)]);
    const corners = outlineAround(line, 1);
    expect(inside(corners, 20 * Math.cos(t), 20 * Math.sin(t))).toBe(true);
    // The upright box's corner at (0, 20) lies far from the stroke.
    expect(inside(corners, 0, 20)).toBe(false);
    expect(inside(corners, 34, 0)).toBe(false);
  });

  it("answers nothing for no points", () => {
    expect(outlineAround([], 3)).toEqual([]);
  });
});

describe("computedTransform", () => {
  it.each([
    ["none", "none", { a: 1, b: 0, c: 0, d: 1, e: 0, f: 0 }],
    [
      "a turned and moved one",
      "matrix(-1, 0, 0, 1, 12.5, -3)",
      { a: -1, b: 0, c: 0, d: 1, e: 12.5, f: -3 },
    ],
    [
      "a flat matrix3d",
      "matrix3d(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 7, 8, 0, 1)",
      { a: 2, b: 0, c: 0, d: 3, e: 7, f: 8 },
    ],
    [
      "a matrix3d out of the plane",
      "matrix3d(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1)",
      null,
    ],
    [
      "a matrix3d with perspective",
      "matrix3d(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -0.01, 0, 0, 0, 1)",
      null,
    ],
    ["a transform list", "translate(3px, 4px)", null],
    ["a matrix short of numbers", "matrix(1, 0, 0, 1, 5)", null],
    ["a matrix with a word in it", "matrix(1, 0, 0, 1, 5px, 6)", null],
  ])("%s", (_case, value, expected) => {
    expect(computedTransform(value)).toEqual(expected);
  });
});

describe("multiplied", () => {
  it("maps a point by the second map first", () => {
    const turn = { a: 0, b: 1, c: -1, d: 0, e: 0, f: 0 };
    const move = { a: 1, b: 0, c: 0, d: 1, e: 10, f: 0 };
    // (1, 0) moved to (11, 0), then turned a quarter to (0, 11).
    const m = multiplied(turn, move);
    expect([m.a * 1 + m.c * 0 + m.e, m.b * 1 + m.d * 0 + m.f]).toEqual([0, 11]);
  });
});
