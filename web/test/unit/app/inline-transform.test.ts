import { describe, expect, it } from "vitest";
import { inverted, ownTransform, sameAffine } from "../../../src/app/inline-transform";
import { IDENTITY, multiplied, type Affine } from "../../../src/app/part-outline";

const mapped = (m: Affine, [x, y]: [number, number]) => [
  m.a * x + m.c * y + m.e,
  m.b * x + m.d * y + m.f,
];

describe("a part's inline transform read by hand", () => {
  it.each([
    ["", "", [3, 4], [3, 4]],
    ["none", "80px 105px", [3, 4], [3, 4]],
    ["translate(3px, -2px)", "", [1, 1], [4, -1]],
    ["translateX(2px) translateY(-1.5px)", "", [0, 0], [2, -1.5]],
    ["rotate(90deg)", "10px 20px", [11, 20], [10, 21]],
    ["scale(2, 0.5)", "80px 105px", [90, 115], [100, 110]],
    ["scale(2)", "0px 0px", [1, 3], [2, 6]],
    ["skewY(45deg)", "", [2, 0], [2, 2]],
    ["matrix(1, 0, 0, 1, 5, 6)", "", [1, 1], [6, 7]],
    // Written as the renderer writes a body: the rightmost acts first.
    ["translate(0px, 1px) rotate(90deg) scale(2, 2)", "", [1, 0], [0, 3]],
    ["rotate(0) translate(0, 2px)", "", [0, 0], [0, 2]],
  ] as const)("%s about %s maps %j to %j", (transform, origin, from, to) => {
    const m = ownTransform(transform, origin)!;
    expect(m).not.toBeNull();
    const [x, y] = mapped(m, [...from]);
    expect(x).toBeCloseTo(to[0], 9);
    expect(y).toBeCloseTo(to[1], 9);
  });

  it.each([
    ["rotate(1rad)", ""],
    ["translate(10%, 0px)", ""],
    ["translate(calc(1px + 2px))", ""],
    ["rotate3d(0, 0, 1, 10deg)", ""],
    ["translate3d(1px, 2px, 0px)", ""],
    ["scale(1) junk", ""],
    ["scale()", ""],
    ["translate(1px, 2px, 3px)", ""],
    ["translate(1px)", "50% 50%"],
    ["translate(1px)", "left top"],
    ["translate(1px)", "1px 2px 3px"],
  ])("leaves %s about %j to the engine", (transform, origin) => {
    expect(ownTransform(transform, origin)).toBeNull();
  });

  it("inverts a map, and tells maps apart only beyond what shows", () => {
    const m = ownTransform("translate(4px, -3px) rotate(30deg) scale(2, 0.5)", "80px 105px")!;
    expect(sameAffine(multiplied(m, inverted(m)!), IDENTITY)).toBe(true);
    expect(inverted({ a: 1, b: 2, c: 2, d: 4, e: 0, f: 0 })).toBeNull();
    expect(sameAffine(m, { ...m, e: m.e + 0.01 })).toBe(true);
    expect(sameAffine(m, { ...m, e: m.e + 0.2 })).toBe(false);
    expect(sameAffine(m, { ...m, a: m.a * 1.01 })).toBe(false);
  });
});
