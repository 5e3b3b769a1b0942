import { describe, expect, it } from "vitest";
import { inverted, ownTransform, sameAffine } from "../../../src/app/transform-attribute";
import { IDENTITY, multiplied, type Affine } from "../../../src/app/part-outline";
import { partTransform, type PartMotion } from "../../../src/pet/part-transform";

const mapped = (m: Affine, [x, y]: readonly [number, number]) => [
  m.a * x + m.c * y + m.e,
  m.b * x + m.d * y + m.f,
];

describe("a part's transform attribute read by hand", () => {
  it.each([
    ["", [3, 4], [3, 4]],
    ["none", [3, 4], [3, 4]],
    ["translate(3, -2)", [1, 1], [4, -1]],
    ["translate(3px, -2px)", [1, 1], [4, -1]],
    ["translateX(2px) translateY(-1.5px)", [0, 0], [2, -1.5]],
    ["rotate(90)", [1, 0], [0, 1]],
    ["scale(2, 0.5)", [10, 10], [20, 5]],
    ["scale(2)", [1, 3], [2, 6]],
    ["skewY(45deg)", [2, 0], [2, 2]],
    ["matrix(1, 0, 0, 1, 5, 6)", [1, 1], [6, 7]],
    // The rightmost acts first.
    ["translate(0, 1) rotate(90) scale(2, 2)", [1, 0], [0, 3]],
  ] as const)("%s maps %j to %j", (transform, from, to) => {
    const m = ownTransform(transform)!;
    expect(m).not.toBeNull();
    const [x, y] = mapped(m, from);
    expect(x).toBeCloseTo(to[0], 9);
    expect(y).toBeCloseTo(to[1], 9);
  });

  it.each([
    "rotate(1rad)",
    "translate(10%, 0px)",
    "translate(calc(1px + 2px))",
    "rotate3d(0, 0, 1, 10deg)",
    "translate3d(1px, 2px, 0px)",
    "scale(1) junk",
    "scale()",
    "translate(1px, 2px, 3px)",
    // Space-separated arguments: valid in an attribute, but not how the renderer writes.
    "translate(1 2)",
  ])("leaves %s to the engine", (transform) => {
    expect(ownTransform(transform)).toBeNull();
  });

  it.each<[PartMotion]>([
    [{ dx: 4, dy: -3, rotate: 30, scaleX: 2, scaleY: 0.5 }],
    [{ rotate: -12, skewY: 10 }],
    [{ scaleX: 1.1, scaleY: 1.1 }],
  ])("reads the renderer's matrix for %j as that motion about the pivot", (motion) => {
    const m = ownTransform(partTransform(80, 105, motion))!;
    // The pivot moves only by the translation...
    const [px, py] = mapped(m, [80, 105]);
    expect(px).toBeCloseTo(80 + (motion.dx ?? 0), 1);
    expect(py).toBeCloseTo(105 + (motion.dy ?? 0), 1);
    // ...and a point beside it turns and scales about it.
    const [x, y] = mapped(m, [90, 105]);
    const r = ((motion.rotate ?? 0) * Math.PI) / 180;
    const skew = Math.tan(((motion.skewY ?? 0) * Math.PI) / 180);
    const sx = 10 * (motion.scaleX ?? 1);
    expect(x - px).toBeCloseTo(sx * (Math.cos(r) - Math.sin(r) * skew), 2);
    expect(y - py).toBeCloseTo(sx * (Math.sin(r) + Math.cos(r) * skew), 2);
  });

  it("writes a part that holds still as the same text, and no negative zero", () => {
    expect(partTransform(42, 92, { dx: 0, rotate: 0 })).toBe("matrix(1,0,0,1,0,0)");
    expect(partTransform(42, 92, { rotate: 1e-9 })).toBe(partTransform(42, 92, {}));
  });

  it("inverts a map, and tells maps apart only beyond what shows", () => {
    const m = ownTransform("translate(4, -3) rotate(30) scale(2, 0.5)")!;
    expect(sameAffine(multiplied(m, inverted(m)!), IDENTITY)).toBe(true);
    expect(inverted({ a: 1, b: 2, c: 2, d: 4, e: 0, f: 0 })).toBeNull();
    expect(sameAffine(m, { ...m, e: m.e + 0.01 })).toBe(true);
    expect(sameAffine(m, { ...m, e: m.e + 0.2 })).toBe(false);
    expect(sameAffine(m, { ...m, a: m.a * 1.01 })).toBe(false);
  });
});
