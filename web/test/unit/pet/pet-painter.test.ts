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
    ["a body drop of 0.4 units in the pill (0.11 px)", true, 1, { bodyOffsetY: 0.4 }, true],
    ["the same drop on a screen of ratio 2", true, 2, { bodyOffsetY: 0.3 }, true],
    ["a 0.1° head tilt of the free pet (0.05 px)", false, 1, { headTilt: 0.1 }, false],
    ["a 0.3° head tilt of the free pet (0.16 px)", false, 1, { headTilt: 0.3 }, true],
    ["a belly grown 0.2 % (0.04 px)", false, 1, { bellyScaleX: 1.002 }, false],
    ["the belly carried by a body turned 1°", false, 1, { bodyRotation: 1 }, true],
    // The body's farthest drawn point lies 61 units from its pivot: a box
    // round it would put a corner 76 units out and see 0.11 px.
    ["a body turned 0.3° in the pill (0.09 px)", true, 1, { bodyRotation: 0.3 }, false],
    ["a tail swing in the pill, where it is not drawn", true, 1, { tailRotate: 30 }, false],
    ["a tail swing of the free pet", false, 1, { tailRotate: 30 }, true],
    ["a shadow fading by 1/255 in the pill", true, 1, { shadowOpacity: 1 - 1 / 255 }, false],
    ["a shadow fading by 1/255 on the free pet", false, 1, { shadowOpacity: 1 - 1 / 255 }, true],
    ["a gaze of 0.05 (0.05 px)", true, 1, { pupilOffsetX: 0.05 }, false],
    ["a gaze of 0.2 (0.19 px)", true, 1, { pupilOffsetX: 0.2 }, true],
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
    for (let i = 1; i <= 12; i++) {
      // 0.1 unit a frame is 0.0275 px: a draw every fourth frame.
      if (p.paint(pose({ bodyOffsetY: 0.1 * i }), i / 60)) drawnAt.push(i);
    }
    expect(drawnAt).toEqual([4, 8, 12]);
    expect(render).toHaveBeenCalledTimes(3);
  });

  it("a blink draws every change of the eyes, even without motion", () => {
    const { painter: p, render } = painter(true);
    const eyes = ["sleep", "sleep", "normal", "sleep", "sleep", "normal"] as const;
    eyes.forEach((eyeType, i) => p.paint(pose({ eyeType }), (i + 1) / 60));
    expect(render).toHaveBeenCalledTimes(4);
  });

  it("predicts when steady motion becomes visible, and never for a still pet", () => {
    const { painter: p } = painter(true);
    // One pose says nothing about speed: ask for the next frame.
    expect(p.secondsUntilVisibleMotion()).toBe(0);
    p.paint(pose({}), 1 / 60);
    expect(p.secondsUntilVisibleMotion()).toBe(Infinity);
    // 0.1 unit of body drop per 1/60 s is 0.0275 px a frame, 1.65 px/s.
    p.paint(pose({ bodyOffsetY: 0.1 }), 2 / 60);
    p.paint(pose({ bodyOffsetY: 0.2 }), 3 / 60);
    const moved = 0.2 * 0.275;
    // It aims a little (5 %) past the crossing.
    expect(p.secondsUntilVisibleMotion()).toBeCloseTo(
      (1.05 * (REDRAW_EPSILON_PX - moved)) / 1.65,
      3,
    );
  });
});
