import { describe, expect, it } from "vitest";
import { flingVelocity, PetPhysics, type Platform } from "../../../src/app/pet-physics";
import {
  easeInOutCubic,
  releaseOutcome,
  toPlatforms,
  type Release,
} from "../../../src/app/roaming-rules";

const PAGE = { width: 1280, height: 800 };
/** The floor of a 1280 x 800 page: 800 - 160. */
const FLOOR = 640;

function physics(x = 400, y = FLOOR) {
  const landings: number[] = [];
  const p = new PetPhysics(x, y, {
    groundY: FLOOR,
    gravity: 1900,
    onLand: (v) => landings.push(v),
    viewport: () => PAGE,
  });
  return { p, landings };
}

/** A window whose top edge is at `top`; the pet stands 120 px above it. */
function windowAt(x: number, top: number, width: number, hwnd = 1): Platform {
  return { hwnd, x, y: top, width };
}

describe("falling onto the floor", () => {
  it.each([
    // impact speed, bounces back, lands firmly, landing callback
    [100, false, true, [100]],
    [150, false, true, [150]],
    [400, true, false, [400]],
    [30, false, true, []],
  ])("at %i px/s: bounce %s, grounded %s", (speed, bounces, grounded, landings) => {
    const { p, landings: heard } = physics();
    p.launch(400, FLOOR - 0.1, 0, speed);
    p.gravity = 0;
    p.update(0.01);
    expect(p.y).toBe(FLOOR);
    expect(p.isGrounded).toBe(grounded);
    expect(p.vy).toBeCloseTo(bounces ? -speed * 0.35 : 0);
    expect(heard).toEqual(landings);
  });

  it("air friction slows a thrown pet per 60 Hz frame and gravity pulls it down", () => {
    const { p } = physics();
    p.launch(400, 100, 600, 0);
    p.update(1 / 60);
    expect(p.vx).toBeCloseTo(600 * 0.92);
    expect(p.vy).toBeCloseTo(1900 / 60);
  });

  it("never falls below what the page allows, even with a lower ground line", () => {
    const { p } = physics();
    p.setGroundY(5000);
    expect(p.groundY).toBe(FLOOR);
    p.launch(400, FLOOR - 10, 0, 100);
    for (let i = 0; i < 10; i++) p.update(0.016);
    expect(p.y).toBe(FLOOR);
  });
});

describe("landing on a window top", () => {
  // The window's top edge is at 500, so the pet stands at y 380 on it.
  it.each([
    // previous y, new y (after one step), pet x, lands?
    ["from above", 370, 390, 300, true],
    ["from just inside the tolerance", 400, 410, 300, true],
    ["from more than 20 px below the top", 401, 420, 300, false],
    ["at the band's left edge (window x - 20)", 370, 390, 180, true],
    ["left of the band", 370, 390, 179, false],
    ["at the band's right edge (window right - 80)", 370, 390, 520, true],
    ["right of the band", 370, 390, 521, false],
  ])("%s", (_case, fromY, toY, x, lands) => {
    const { p, landings } = physics();
    p.setPlatforms([windowAt(200, 500, 400)]);
    p.gravity = 0;
    p.launch(x, fromY, 0, (toY - fromY) / 0.01);
    p.update(0.01);
    expect(p.attachedPlatform?.hwnd === 1).toBe(lands);
    if (lands) {
      expect(p.y).toBe(380);
      expect(p.isGrounded).toBe(true);
      expect(landings).toHaveLength(1);
    }
  });

  it("rising through a window does not land on it, nor does it with walking on windows off", () => {
    const { p } = physics();
    p.setPlatforms([windowAt(200, 500, 400)]);
    p.gravity = 0;
    p.launch(300, 390, 0, -1000);
    p.update(0.01);
    expect(p.attachedPlatform).toBeNull();
    p.setWalkOnWindows(false);
    p.launch(300, 370, 0, 2000);
    p.update(0.01);
    expect(p.attachedPlatform).toBeNull();
  });

  it("a moving window carries the pet; a closed one drops it at 40 px/s", () => {
    const { p } = physics();
    p.setPlatforms([windowAt(200, 500, 400, 7)]);
    p.launch(300, 370, 0, 2000);
    p.gravity = 0;
    p.update(0.01);
    const offset = p.platformOffsetX;
    p.setPlatforms([windowAt(260, 450, 400, 7)]);
    p.update(0.016);
    expect(p.x).toBe(260 + offset);
    expect(p.y).toBe(330);

    p.setPlatforms([windowAt(0, 100, 300, 9)]);
    expect(p.attachedPlatform).toBeNull();
    expect(p.isGrounded).toBe(false);
    expect(p.vy).toBe(40);
  });

  it("turns at a window's ends but stops at the page's edge", () => {
    const { p } = physics();
    p.setPlatforms([windowAt(200, 500, 300)]);
    p.launch(400, 370, 0, 2000);
    p.gravity = 0;
    p.update(0.01);
    // The offset runs 20 .. max(50, 300 - 130) = 170.
    expect(p.platformOffsetX).toBe(170);
    p.vx = 55;
    p.update(0.05);
    expect([p.walkDirection, p.vx, p.x]).toEqual([-1, -55, 370]);
    // 150 px back to the left end takes 2.7 s.
    for (let i = 0; i < 60; i++) p.update(0.05);
    expect([p.walkDirection, p.vx]).toEqual([1, 55]);
    expect(p.x).toBeGreaterThanOrEqual(220);

    const floor = physics(1100).p;
    floor.walkDirection = 1;
    floor.vx = 55;
    for (let i = 0; i < 100; i++) floor.update(0.05);
    expect(floor.x).toBe(1120);
    expect(floor.vx).toBe(55);
    expect(floor.walkDirection).toBe(1);
  });

  it("a narrow window keeps the offset between 20 and 50", () => {
    const { p } = physics();
    p.setPlatforms([windowAt(200, 500, 100)]);
    p.gravity = 0;
    p.launch(200, 370, 0, 2000);
    p.update(0.01);
    expect(p.platformOffsetX).toBe(20);
    // 140 wide: the band reaches 60 px in, the offset stops at max(50, 10).
    p.launch(160, 370, 0, 2000);
    p.setPlatforms([windowAt(100, 500, 140, 2)]);
    p.update(0.01);
    expect(p.platformOffsetX).toBe(50);
  });
});

describe("dragging and flinging", () => {
  it("the fling is the mean of the last five samples", () => {
    const { p } = physics();
    p.startDrag(0, 0);
    const moves = [10, 20, 30, 40, 50, 60];
    let x = 0;
    for (const dx of moves) {
      x += dx;
      p.updateDrag(x, 0, 0.1);
    }
    // The last five: 200..600 px/s.
    expect(p.endDrag()).toEqual({ vx: 400, vy: 0 });
    expect(p.isDragging).toBe(false);
  });

  it.each([
    [[{ vx: 5000, vy: 5000 }], { vx: 1200, vy: 1200 }],
    [[{ vx: -5000, vy: -5000 }], { vx: -1200, vy: -1400 }],
    [[], { vx: 0, vy: 0 }],
  ])("clamps %j to %j", (samples, expected) => {
    expect(flingVelocity(samples)).toEqual(expected);
  });

  it("a step too short for a sample still moves the pet; nothing steps while held", () => {
    const { p } = physics();
    p.startDrag(100, 100);
    p.updateDrag(110, 90, 0.0005);
    expect(p.dragVelocities).toEqual([]);
    expect([p.x, p.y]).toEqual([410, FLOOR - 10]);
    p.update(0.05);
    expect([p.x, p.y]).toEqual([410, FLOOR - 10]);
  });
});

describe("the release", () => {
  const base: Release = {
    approaching: false,
    pointer: { x: 600, y: 500 },
    dock: { x: 560, y: 34 },
    fling: { vx: 0, vy: 0 },
    moved: 2,
    heldMs: 120,
  };
  it.each([
    ["a short still press", {}, "pat"],
    ["a press held too long", { heldMs: 300 }, "fling"],
    ["a press that moved 8 px", { moved: 8 }, "fling"],
    ["while approaching", { approaching: true, moved: 300 }, "dock"],
    ["within 130 px of the dock point", { pointer: { x: 600, y: 150 }, moved: 300 }, "dock"],
    [
      "an upward fling within 320 px",
      { pointer: { x: 600, y: 300 }, fling: { vx: 0, vy: -401 }, moved: 50 },
      "dock",
    ],
    [
      "an upward fling further away",
      { pointer: { x: 600, y: 400 }, fling: { vx: 0, vy: -900 }, moved: 50 },
      "fling",
    ],
  ] as const)("%s: %s", (_case, change, outcome) => {
    expect(releaseOutcome({ ...base, ...change })).toBe(outcome);
  });
});

describe("the flight into the island", () => {
  it.each([
    [0, 0],
    [0.25, 0.0625],
    [0.5, 0.5],
    [1, 1],
  ])("eases %f to %f", (a, e) => {
    expect(easeInOutCubic(a)).toBeCloseTo(e);
  });
});

describe("window records", () => {
  it("are turned into page px with the scale factor and the page's origin", () => {
    const record = {
      hwnd: 3,
      title: "t",
      process_name: "p",
      x: 500,
      y: 300,
      width: 800,
      height: 400,
    };
    expect(toPlatforms([record], 1.25, { x: 0, y: 0 })).toEqual([
      { hwnd: 3, x: 400, y: 240, width: 640 },
    ]);
    expect(toPlatforms([record], 1, { x: 100, y: 20 })).toEqual([
      { hwnd: 3, x: 400, y: 280, width: 800 },
    ]);
  });
});
