import { describe, expect, it } from "vitest";
import { ToldForms } from "../../../src/app/outline-forms";
import { moved } from "../../../src/app/part-outline";

const TRIANGLE = [0, 0, 10, 0, 0, 10.004];
const SQUARE = [0, 0, 4, 0, 4, 4, 0, 4];

describe("ToldForms", () => {
  it("tells each form once, then only where it lies, until a word leaves it out", () => {
    const told = new ToldForms();
    const turned = {
      a: 0.70710678,
      b: 0.70710678,
      c: -0.70710678,
      d: 0.70710678,
      e: 100.123,
      f: 50,
    };
    expect(told.word([{ corners: TRIANGLE, map: turned }])).toEqual({
      forms: [0, 3, 0, 0, 10, 0, 0, 10],
      placed: [0, 0.7071, 0.7071, -0.7071, 0.7071, 100.12, 50],
    });
    // Moved, and a second part comes: only the new one's form is told.
    expect(
      told.word([
        { corners: TRIANGLE, map: moved(3, 4) },
        { corners: SQUARE, map: moved(1, 1) },
      ]),
    ).toEqual({ forms: [1, 4, ...SQUARE], placed: [0, 1, 0, 0, 1, 3, 4, 1, 1, 0, 0, 1, 1, 1] });
    // The square hidden: the host lets its form go, so it is told again when it shows.
    expect(told.word([{ corners: TRIANGLE, map: moved(0, 0) }]).forms).toEqual([]);
    expect(told.word([{ corners: SQUARE, map: moved(0, 0) }]).forms).toEqual([1, 4, ...SQUARE]);
    // A part measured anew has new corners: a new form, even where they are the same numbers.
    expect(told.word([{ corners: [...SQUARE], map: moved(0, 0) }]).forms).toEqual([
      2,
      4,
      ...SQUARE,
    ]);
  });

  it("tells a form placed twice in one word once", () => {
    const told = new ToldForms();
    const word = told.word([
      { corners: SQUARE, map: moved(0, 0) },
      { corners: SQUARE, map: moved(10, 0) },
    ]);
    expect(word.forms).toEqual([0, 4, ...SQUARE]);
    expect(word.placed).toHaveLength(14);
  });
});

describe("ToldForms.within", () => {
  const told = new ToldForms();
  const TOLD = [
    { corners: TRIANGLE, map: moved(0, 0) },
    { corners: SQUARE, map: moved(20, 0) },
  ];
  told.word(TOLD);
  const turnedBy = (radians: number) => ({
    a: Math.cos(radians),
    b: Math.sin(radians),
    c: -Math.sin(radians),
    d: Math.cos(radians),
    e: 0,
    f: 0,
  });
  it.each([
    ["the same outlines", TOLD, true],
    ["one moved by the tolerance", [TOLD[0]!, { corners: SQUARE, map: moved(20, -0.3) }], true],
    ["one moved by more", [TOLD[0]!, { corners: SQUARE, map: moved(20.31, 0) }], false],
    // Turned by 0.02 rad about its corner, the triangle's far corners move 0.2 px.
    ["one turned a little", [{ corners: TRIANGLE, map: turnedBy(0.02) }, TOLD[1]!], true],
    ["one turned further", [{ corners: TRIANGLE, map: turnedBy(0.04) }, TOLD[1]!], false],
    ["another form in its place", [TOLD[0]!, { corners: [...SQUARE], map: moved(20, 0) }], false],
    ["an outline fewer", TOLD.slice(0, 1), false],
    ["an outline more", [...TOLD, TOLD[0]!], false],
    ["no outlines now", [], false],
  ])("%s", (_case, now, within) => {
    expect(told.within(now, 0.3)).toBe(within);
  });

  it("holds nothing against nothing", () => {
    expect(new ToldForms().within([], 0.3)).toBe(true);
  });
});
