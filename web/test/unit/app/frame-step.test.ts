import { describe, expect, it } from "vitest";
import { FrameLoop } from "../../../src/app/frame-loop";
import { manualFrames } from "./manual-frames";

describe("frame time step", () => {
  it.each([
    [16, 0.016],
    [0, 0.001],
    [5000, 0.05],
  ])("a frame %i ms after the last advances by %f s", (ms, dt) => {
    const frames = manualFrames();
    const steps: number[] = [];
    const loop = new FrameLoop(frames.source, (_t, step) => {
      steps.push(step);
      return 0;
    });
    loop.start();
    frames.step(ms);
    expect(steps[0]).toBeCloseTo(dt);
    loop.dispose();
  });
});
