import { afterEach, describe, expect, it } from "vitest";
import { FreePetParts } from "../../../src/app/free-pet-parts";
import { inverted, ownTransform } from "../../../src/app/inline-transform";
import type { PlacedForm } from "../../../src/app/outline-forms";
import { IDENTITY, multiplied, type Affine } from "../../../src/app/part-outline";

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
 * default the one its inline style reads), and the calls are counted.
 */
function figure(parts: [id: string, x: number, y: number, origin: string][]) {
  const container = document.createElement("div");
  container.className = "pelko-pet-container full-mode";
  const svg = document.createElementNS(SVG_NS, "svg");
  container.append(svg);
  document.body.append(container);
  const engine = new Map<Element, () => Affine>();
  const boxes = new Map<Element, { width: number }>();
  let calls = 0;
  for (const [id, x, y, origin] of parts) {
    const g = document.createElementNS(SVG_NS, "g") as SVGGElement;
    g.id = id;
    g.style.transformOrigin = origin;
    const square = document.createElementNS(SVG_NS, "path") as SVGPathElement;
    square.setAttribute("d", `M${x} ${y}h${SIDE}v${SIDE}h-${SIDE}z`);
    g.append(square);
    svg.append(g);
    engine.set(g, () => ownTransform(g.style.transform, origin) ?? IDENTITY);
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
    /** Has the engine apply `transform` to the part whatever its style says. */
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
      ["pet-left-arm", 20, 30, "25px 35px"],
      ["pet-tail", 60, 70, "60px 70px"],
    ]);
    tracker = new FreePetParts(window);
    const first = tracker.measure(pet.container, 1);
    expect(onPage(first)).toEqual(onPage(pet.fresh()));
    expect(onPage(first)).toHaveLength(2 * 48);
    for (const transform of [
      "translate(8px, -2px)",
      "rotate(30deg) skewY(10deg)",
      "translate(0px, 1.5px) rotate(-12deg) scale(1.1, 0.9)",
    ]) {
      pet.part("pet-left-arm").style.transform = transform;
      pet.part("pet-tail").style.transform = "rotate(5deg)";
      const before = pet.calls();
      const now = tracker.measure(pet.container, 1);
      expect(pet.calls()).toBe(before);
      expect(onPage(now)).toEqual(onPage(pet.fresh()));
      expect(onPage(now)).not.toEqual(onPage(first));
    }
  });

  it("has the engine measure a part again once its box, its shapes, display or classes change", () => {
    const pet = figure([["pet-head", 20, 30, "25px 35px"]]);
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
        () => (pet.part("pet-head").style.transform = "rotate(1rad)"),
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
      ["pet-left-arm", 20, 30, "25px 35px"],
      ["pet-right-arm", 60, 30, "65px 35px"],
    ]);
    // A style sheet turns the right arm about another point than its inline origin says.
    const right = pet.part("pet-right-arm");
    pet.engineApplies("pet-right-arm", () => ownTransform(right.style.transform, "0px 0px")!);
    right.style.transform = "rotate(20deg)";
    tracker = new FreePetParts(window);
    tracker.measure(pet.container, 1);
    for (const turn of [25, 30]) {
      right.style.transform = `rotate(${turn}deg)`;
      pet.part("pet-left-arm").style.transform = `rotate(${turn}deg)`;
      const before = pet.calls();
      const now = tracker.measure(pet.container, 1);
      expect(pet.calls()).toBeGreaterThan(before);
      expect(onPage(now)).toEqual(onPage(pet.fresh()));
    }
  });
});
