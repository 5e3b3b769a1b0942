import { describe, expect, it, vi } from "vitest";
import {
  PetPainter,
  PetRenderer,
  REDRAW_EPSILON_PX,
  createDefaultPose,
  type PetPose,
} from "../../../src/pet";

function painter(pill: boolean, ratio = 1) {
  const renderer = new PetRenderer(pill);
  const render = vi.spyOn(renderer, "render");
  const p = new PetPainter(renderer, () => ratio);
  p.paint(createDefaultPose(), 0);
  render.mockClear();
  return { painter: p, render };
}

const pose = (changes: Partial<PetPose>): PetPose => ({ ...createDefaultPose(), ...changes });

describe("PetPainter redraws only a visible change", () => {
  // Pill figure: 0.275 CSS px per unit (44 px / 160); free figure: 0.875.
  it.each([
    ["a body drop of 0.3 units in the pill (0.08 px)", true, 1, { bodyOffsetY: 0.3 }, false],
    ["a body drop of 1.6 units in the pill (0.44 px)", true, 1, { bodyOffsetY: 1.6 }, false],
    ["a body drop of 2 units in the pill (0.55 px)", true, 1, { bodyOffsetY: 2 }, true],
    ["a drop of 1 unit on a screen of ratio 2 (0.55 px)", true, 2, { bodyOffsetY: 1 }, true],
    ["a 0.1° head tilt of the free pet (0.05 px)", false, 1, { headTilt: 0.1 }, false],
    ["a 0.9° head tilt of the free pet (0.46 px)", false, 1, { headTilt: 0.9 }, false],
    ["a 1.1° head tilt of the free pet (0.56 px)", false, 1, { headTilt: 1.1 }, true],
    ["a belly grown 0.2 % (0.04 px)", false, 1, { bellyScaleX: 1.002 }, false],
    ["the belly carried by a body turned 1°", false, 1, { bodyRotation: 1 }, true],
    // The body's farthest drawn point lies 61 units from its pivot: a box
    // round it would put a corner 76 units out and see 0.55 px.
    ["a body turned 1.5° in the pill (0.44 px)", true, 1, { bodyRotation: 1.5 }, false],
    ["a tail swing in the pill, where it is not drawn", true, 1, { tailRotate: 30 }, false],
    ["a tail swing of the free pet", false, 1, { tailRotate: 30 }, true],
    ["a shadow fading by 1/255 in the pill", true, 1, { shadowOpacity: 1 - 1 / 255 }, false],
    ["a shadow fading by 1/255 on the free pet", false, 1, { shadowOpacity: 1 - 1 / 255 }, true],
    ["a gaze of 0.05 (0.05 px)", true, 1, { pupilOffsetX: 0.05 }, false],
    ["a gaze of 0.4 (0.39 px)", true, 1, { pupilOffsetX: 0.4 }, false],
    ["a gaze of 0.55 (0.53 px)", true, 1, { pupilOffsetX: 0.55 }, true],
    ["a gaze behind closed eyes", true, 1, { eyeType: "sleep", pupilOffsetX: 0.05 }, true],
    ["a blink: closed eyes, nothing moved", true, 1, { eyeType: "sleep" }, true],
    ["another mouth", true, 1, { mouthType: "open" }, true],
    ["an overlay", true, 1, { accessory: "sleep-z" }, true],
    ["the typing laptop", false, 1, { typingLaptop: "windows" }, true],
  ] as const)("%s", (_case, pill, ratio, changes, draws) => {
    const { painter: p, render } = painter(pill, ratio);
    expect(p.paint(pose(changes), 1 / 60)).toBe(draws);
    expect(render).toHaveBeenCalledTimes(draws ? 1 : 0);
    // Drawn once, the same pose again draws nothing.
    p.paint(pose(changes), 2 / 60);
    expect(render).toHaveBeenCalledTimes(draws ? 1 : 0);
  });

  it("adds up small steps against what is on screen, not against the last pose", () => {
    const { painter: p, render } = painter(true);
    const drawnAt: number[] = [];
    for (let i = 1; i <= 40; i++) {
      // 0.1 unit a frame is 0.0275 px: a draw every nineteenth frame.
      if (p.paint(pose({ bodyOffsetY: 0.1 * i }), i / 60)) drawnAt.push(i);
    }
    expect(drawnAt).toEqual([19, 38]);
    expect(render).toHaveBeenCalledTimes(2);
  });

  it("a blink draws every change of the eyes, even without motion", () => {
    const { painter: p, render } = painter(true);
    const eyes = ["sleep", "sleep", "normal", "sleep", "sleep", "normal"] as const;
    eyes.forEach((eyeType, i) => p.paint(pose({ eyeType }), (i + 1) / 60));
    expect(render).toHaveBeenCalledTimes(4);
  });

  // A loop that sleeps as long as the painter asks, on a 60 Hz display.
  it.each([
    // 0.5 unit a frame on the free pet: 0.44 px a frame, 26 px/s.
    ["slow motion is drawn on every second refresh", 0.5, 30],
    // 1 unit a frame: 0.875 px a frame, 52 px/s.
    ["fast motion is drawn on every refresh", 1, 60],
  ])("%s", (_case, unitsPerFrame, draws) => {
    const { painter: p, render } = painter(false);
    let due = 0;
    for (let i = 1; i <= 60; i++) {
      const t = i / 60;
      if (t + 1e-9 < due) continue;
      p.paint(pose({ tailRotate: 0, bodyOffsetY: unitsPerFrame * i }), t);
      due = t + p.secondsUntilVisibleMotion();
    }
    expect(Math.abs(render.mock.calls.length - draws)).toBeLessThanOrEqual(1);
  });

  it("predicts when steady motion becomes visible, and never for a still pet", () => {
    const { painter: p } = painter(true);
    // One pose says nothing about speed: ask for the next frame.
    expect(p.secondsUntilVisibleMotion()).toBe(0);
    p.paint(pose({}), 1 / 60);
    expect(p.secondsUntilVisibleMotion()).toBe(Infinity);
    // 0.2 unit of body drop per 1/60 s is 0.055 px a frame, 3.3 px/s.
    p.paint(pose({ bodyOffsetY: 0.2 }), 2 / 60);
    p.paint(pose({ bodyOffsetY: 0.4 }), 3 / 60);
    const moved = 0.4 * 0.275;
    // It aims a little (5 %) past the crossing.
    expect(p.secondsUntilVisibleMotion()).toBeCloseTo(
      (1.05 * (REDRAW_EPSILON_PX - moved)) / 3.3,
      3,
    );
  });
});
