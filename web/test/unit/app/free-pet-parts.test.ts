import { afterEach, describe, expect, it } from "vitest";
import { FreePetParts } from "../../../src/app/free-pet-parts";
import { inverted, ownTransform } from "../../../src/app/transform-attribute";
import type { PlacedForm } from "../../../src/app/outline-forms";
import { IDENTITY, moved, multiplied, type Affine } from "../../../src/app/part-outline";
import { partTransform, type PartMotion } from "../../../src/pet/part-transform";

const SVG_NS = "http://www.w3.org/2000/svg";
/** The figure's units in the container's pixels, as the engine places them. */
const VIEWPORT: Affine = { a: 0.875, b: 0, c: 0, d: 0.875, e: 2, f: 3 };
const SIDE = 10;

const asMatrix = (m: Affine) => ({ ...m, inverse: () => asMatrix(inverted(m)!) });
const corners = (m: Affine, x: number, y: number) =>
  [
    [x, y],
    [x + SIDE, y],
    [x + SIDE, y + SIDE],
    [x, y + SIDE],
  ].map(([px, py]) => [m.a * px! + m.c * py! + m.e, m.b * px! + m.d * py! + m.f]);

/**
 * A figure of square parts with the engine's geometry faked: each part's map
 * is the viewport after the transform `engine` says the engine applies (by
 * default the one its transform attribute reads), and the calls are counted.
 */
function figure(parts: [id: string, x: number, y: number][]) {
  const container = document.createElement("div");
  container.className = "pelko-pet-container full-mode";
  const svg = document.createElementNS(SVG_NS, "svg");
  container.append(svg);
  document.body.append(container);
  const engine = new Map<Element, () => Affine>();
  const boxes = new Map<Element, { width: number }>();
  let calls = 0;
  for (const [id, x, y] of parts) {
    const g = document.createElementNS(SVG_NS, "g") as SVGGElement;
    g.id = id;
    const square = document.createElementNS(SVG_NS, "path") as SVGPathElement;
    square.setAttribute("d", `M${x} ${y}h${SIDE}v${SIDE}h-${SIDE}z`);
    g.append(square);
    svg.append(g);
    engine.set(g, () => ownTransform(g.getAttribute("transform") ?? "") ?? IDENTITY);
    const ctm = () => {
      calls++;
      return multiplied(VIEWPORT, engine.get(g)!());
    };
    const box = { x, y, width: SIDE, height: SIDE };
    boxes.set(g, box);
    Object.assign(g, {
      getCTM: () => asMatrix(ctm()),
      getBBox: () => ({ ...box }),
      getBoundingClientRect: () => {
        const points = corners(ctm(), x, y);
        const xs = points.map((p) => p[0]!);
        const ys = points.map((p) => p[1]!);
        const left = Math.min(...xs);
        const top = Math.min(...ys);
        return { left, top, width: Math.max(...xs) - left, height: Math.max(...ys) - top };
      },
    });
    Object.assign(square, {
      getCTM: () => asMatrix(ctm()),
      getBBox: () => box,
      getTotalLength: () => 4 * SIDE,
      getPointAtLength: (at: number) => {
        const side = Math.min(3, Math.floor(at / SIDE));
        const along = at - side * SIDE;
        const [px, py] = [
          [x + along, y],
          [x + SIDE, y + along],
          [x + SIDE - along, y + SIDE],
          [x, y + SIDE - along],
        ][side]!;
        return { x: px!, y: py! };
      },
    });
  }
  const part = (id: string) => svg.querySelector<SVGGElement>(`#${id}`)!;
  return {
    container,
    part,
    calls: () => calls,
    /** Widens the part's box in its own units, as a shape drawn past its edge would. */
    widen: (id: string) => (boxes.get(part(id))!.width += 1),
    /** Has the engine apply `transform` to the part whatever its attribute says. */
    engineApplies: (id: string, transform: () => Affine) => engine.set(part(id), transform),
    /** What an engine measuring every part afresh reports. */
    fresh: () => new FreePetParts(window).measure(container, 1),
  };
}

/** The outlines' corners on the page, to tenths of a pixel, one outline after another. */
const onPage = ({ forms }: { forms: PlacedForm[] }) =>
  forms.flatMap(({ corners, map: m }) =>
    corners.flatMap((v, i) => {
      if (i % 2) return [];
      const y = corners[i + 1]!;
      return [m.a * v + m.c * y + m.e, m.b * v + m.d * y + m.f].map((n) => Math.round(n * 10) / 10);
    }),
  );

let tracker: FreePetParts;

afterEach(() => {
  tracker?.dispose();
  document.body.replaceChildren();
});

describe("the free pet's parts kept from frame to frame", () => {
  it("places a part that only moves by hand, where the engine would, without asking it", () => {
    const pet = figure([
      ["pet-left-arm", 20, 30],
      ["pet-tail", 60, 70],
    ]);
    tracker = new FreePetParts(window);
    const first = tracker.measure(pet.container, 1);
    expect(onPage(first)).toEqual(onPage(pet.fresh()));
    expect(onPage(first)).toHaveLength(2 * 48);
    const motions: PartMotion[] = [
      { dx: 8, dy: -2 },
      { rotate: 30, skewY: 10 },
      { dy: 1.5, rotate: -12, scaleX: 1.1, scaleY: 0.9 },
    ];
    for (const motion of motions) {
      pet.part("pet-left-arm").setAttribute("transform", partTransform(25, 35, motion));
      pet.part("pet-tail").setAttribute("transform", partTransform(60, 70, { rotate: 5 }));
      const before = pet.calls();
      const now = tracker.measure(pet.container, 1);
      expect(pet.calls()).toBe(before);
      expect(onPage(now)).toEqual(onPage(pet.fresh()));
      expect(onPage(now)).not.toEqual(onPage(first));
    }
  });

  it("has the engine measure a part again once its box, its shapes, display or classes change", () => {
    const pet = figure([["pet-head", 20, 30]]);
    tracker = new FreePetParts(window);
    tracker.measure(pet.container, 1);
    const square = pet.part("pet-head").firstElementChild!;
    const changes: [string, () => void, boolean][] = [
      [
        "the same value written again",
        () => square.setAttribute("d", square.getAttribute("d")!),
        false,
      ],
      [
        "a shape inside moved within the part's box",
        () => square.setAttribute("d", "M21 31h8v8z"),
        false,
      ],
      [
        "a shape inside drawn past the part's box",
        () => {
          square.setAttribute("d", "M20 30h11v10z");
          pet.widen("pet-head");
        },
        true,
      ],
      ["a shape added", () => pet.part("pet-head").append(square.cloneNode()), true],
      ["a class", () => pet.part("pet-head").classList.add("acc-floating"), true],
      [
        "a transform read only by the engine",
        () => pet.part("pet-head").setAttribute("transform", "rotate(1rad)"),
        true,
      ],
    ];
    for (const [what, change, measured] of changes) {
      const before = pet.calls();
      change();
      tracker.measure(pet.container, 1);
      expect(pet.calls() > before, what).toBe(measured);
    }
    pet.part("pet-head").style.display = "none";
    expect(onPage(tracker.measure(pet.container, 1))).toEqual([]);
    pet.part("pet-head").style.display = "inline";
    expect(onPage(tracker.measure(pet.container, 1))).toEqual(onPage(pet.fresh()));
    expect(onPage(pet.fresh())).toHaveLength(48);
  });

  it("leaves to the engine a part whose transform the hand reading gets wrong", () => {
    const pet = figure([
      ["pet-left-arm", 20, 30],
      ["pet-right-arm", 60, 30],
    ]);
    // A style sheet moves the right arm beyond what its attribute says.
    const right = pet.part("pet-right-arm");
    pet.engineApplies("pet-right-arm", () =>
      multiplied(moved(5, 0), ownTransform(right.getAttribute("transform") ?? "")!),
    );
    right.setAttribute("transform", partTransform(65, 35, { rotate: 20 }));
    tracker = new FreePetParts(window);
    tracker.measure(pet.container, 1);
    for (const turn of [25, 30]) {
      right.setAttribute("transform", partTransform(65, 35, { rotate: turn }));
      pet.part("pet-left-arm").setAttribute("transform", partTransform(25, 35, { rotate: turn }));
      const before = pet.calls();
      const now = tracker.measure(pet.container, 1);
      expect(pet.calls()).toBeGreaterThan(before);
      expect(onPage(now)).toEqual(onPage(pet.fresh()));
    }
  });
});
