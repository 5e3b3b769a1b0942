import { beforeEach, describe, expect, it } from "vitest";
import type { SpotFrameMessage } from "../../../src/bridge/host-paint";
import {
  dotBrush,
  GLOW_BRUSH,
  HostSpots,
  parseColour,
  type DotSpot,
  type GlowSpot,
} from "../../../src/island/host-spots";
import { deferredTasks } from "../deferred-tasks";

let frames: SpotFrameMessage[];
let endTask: () => void;
let spots: HostSpots;

beforeEach(() => {
  frames = [];
  const tasks = deferredTasks();
  endTask = tasks.endTask;
  spots = new HostSpots((message) => {
    if ("spots" in message) frames.push(message.spots);
  }, tasks.defer);
});

const GREEN = "rgba(52, 211, 153, 0.45)";
const BLUE = "rgba(56, 189, 248, 0.48)";
const dot = (x: number, radius: number, color = GREEN, alpha = 0.8): DotSpot => ({
  x,
  y: 20,
  radius,
  color,
  alpha,
});
const glow: GlowSpot = {
  cx: 960,
  cy: 40,
  rx: 180,
  ry: 96,
  rgb: { r: 63, g: 255, b: 170 },
  alpha: 0.5,
};

describe("host spots", () => {
  it("hands over one frame a task: the glow first, then the dots, nine numbers each, brushes shared", () => {
    spots.setDots([dot(100, 2), dot(110, 2.1), dot(120, 2.2), dot(130, 2, BLUE, 2)]);
    spots.setGlow({ ...glow, alpha: 1.5 });
    spots.setDots([dot(100, 2), dot(110, 2.1), dot(120, 2.2), dot(130, 2, BLUE, 2)]);
    expect(frames).toEqual([]);
    endTask();
    expect(frames).toHaveLength(1);
    const [{ brushes, items }] = frames;
    expect(brushes).toEqual([
      [...GLOW_BRUSH],
      dotBrush(2, 0.45),
      dotBrush(2.25, 0.45),
      dotBrush(2, 0.48),
    ]);
    expect(items).toEqual([
      ...[960, 40, 180, 96, 63, 255, 170, 1, 0],
      ...[100, 20, 12, 12, 52, 211, 153, 0.8, 1],
      ...[110, 20, 12, 12, 52, 211, 153, 0.8, 1],
      ...[120, 20, 12.25, 12.25, 52, 211, 153, 0.8, 2],
      ...[130, 20, 12, 12, 56, 189, 248, 1, 3],
    ]);
    endTask();
    expect(frames).toHaveLength(1);
  });

  it("leaves out dots it cannot draw and a glow that shows nothing", () => {
    spots.setGlow({ ...glow, alpha: 0 });
    spots.setDots([
      dot(1, 2, "tomato"),
      dot(2, 2, GREEN, 0),
      dot(3, 2, GREEN, Number.NaN),
      dot(4, 0),
    ]);
    endTask();
    spots.setGlow({ ...glow, rx: 0 });
    endTask();
    expect(frames).toEqual([]);
  });

  it("clears the host's layer once, not with every empty frame after", () => {
    spots.setDots([dot(100, 2)]);
    endTask();
    for (let i = 0; i < 3; i++) {
      spots.setDots([dot(100, 2, GREEN, 0)]);
      endTask();
    }
    expect(frames.map((frame) => frame.items.length)).toEqual([9, 0]);
  });

  it("keeps what it was given, not the caller's objects", () => {
    const given = { ...glow, rgb: { ...glow.rgb } };
    const dots = [dot(100, 2)];
    spots.setGlow(given);
    spots.setDots(dots);
    given.alpha = 0;
    given.rgb.r = 0;
    dots.length = 0;
    endTask();
    expect(frames[0].items.slice(0, 9)).toEqual([960, 40, 180, 96, 63, 255, 170, 0.5, 0]);
    expect(frames[0].items).toHaveLength(18);
    spots.setGlow(null);
    spots.setDots([]);
    endTask();
    expect(frames.at(-1)).toEqual({ brushes: [], items: [] });
  });

  it.each([
    ["rgba(52, 211, 153, 0.45)", { r: 52, g: 211, b: 153, a: 0.45 }],
    ["rgb(1,2,3)", { r: 1, g: 2, b: 3, a: 1 }],
    ["rgba( 300 , 2.5, 0, 7 )", { r: 255, g: 2.5, b: 0, a: 1 }],
    ["#34d399", null],
    ["rgba(52, 211, 153, 0.45) x", null],
    ["rgba(-1, 2, 3)", null],
  ])("reads the colour %s", (text, colour) => {
    expect(parseColour(text)).toEqual(colour);
  });
});

describe("a dot's brush", () => {
  it.each([
    [0.25, 1],
    [0.5, 1],
    [1.4, 1],
    [3.5, 1],
    [2, 0.45],
    [3.6, 0.42],
  ])(
    "of radius %f at alpha %f falls off from the centre to nothing at its edge",
    (radius, alpha) => {
      const brush = dotBrush(radius, alpha);
      const offsets = brush.filter((_, i) => i % 2 === 0);
      const alphas = brush.filter((_, i) => i % 2 === 1);
      expect(offsets[0]).toBe(0);
      expect(brush.slice(-2)).toEqual([1, 0]);
      for (let i = 1; i < offsets.length; i += 1) {
        expect(offsets[i]).toBeGreaterThan(offsets[i - 1]);
        expect(alphas[i]).toBeLessThanOrEqual(alphas[i - 1]);
      }
      expect(Math.min(...alphas)).toBeGreaterThanOrEqual(0);
      expect(Math.max(...alphas)).toBeLessThanOrEqual(1);
      // The glow reaches well beyond the disc, and is faint by its outer stops.
      expect(alphas.at(-2)!).toBeLessThan(0.02);
      // The canvas's shadow blur of 6 px: a Gaussian of deviation 3 beyond the edge.
      const twoOut = offsets.findIndex(
        (offset) => Math.abs(offset * (radius + 10) - (radius + 2)) < 1e-9,
      );
      expect(alphas[twoOut]).toBeCloseTo(alpha * 0.2525, 3);
      if (alpha === 1) {
        // An opaque disc is full to half a pixel inside its edge.
        const inside = offsets.filter((offset) => offset * (radius + 10) <= radius - 0.5 + 1e-9);
        if (radius >= 0.5) expect(inside[0]).toBe(0);
        expect(alphas.slice(0, inside.length)).toEqual(inside.map(() => 1));
      } else {
        // A translucent one is its disc over its own glow.
        expect(alphas[0]).toBeGreaterThan(alpha);
        expect(alphas[0]).toBeLessThan(alpha * (2 - alpha));
      }
    },
  );
});
