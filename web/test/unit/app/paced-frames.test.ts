import { describe, expect, it, vi } from "vitest";
import { PacedFrames } from "../../../src/app/paced-frames";
import { manualFrames } from "./manual-frames";

/** A part that asks for a frame on every frame it gets, and counts them. */
function keepsAsking(frames: PacedFrames) {
  const times: number[] = [];
  const frame = (t: number) => {
    times.push(t);
    frames.requestFrame(frame);
  };
  frames.requestFrame(frame);
  return times;
}

describe("paced frames", () => {
  it("runs every part on the same refreshes, every second one while a pace of 30 holds", () => {
    const base = manualFrames();
    const frames = new PacedFrames(base.source);
    const bars = keepsAsking(frames);
    const dots = keepsAsking(frames);
    base.run(1000);
    expect(bars.length).toBeGreaterThanOrEqual(59);
    frames.setPace("music", 30);
    frames.setPace("other", 45);
    const from = bars.length;
    base.run(1000);
    expect(bars.length - from).toBeGreaterThanOrEqual(29);
    expect(bars.length - from).toBeLessThanOrEqual(31);
    expect(dots).toEqual(bars);
    const gaps = bars.slice(from + 1).map((t, i) => t - bars[from + i]);
    expect(Math.min(...gaps)).toBeGreaterThan(30);
    frames.setPace("music", null);
    expect(frames.framesPerSecond).toBe(45);
    frames.setPace("other", null);
    const released = bars.length;
    base.run(1000);
    expect(bars.length - released).toBeGreaterThanOrEqual(59);
  });

  it("unpaced, runs every refresh of a faster display (144 Hz)", () => {
    let now = 0;
    let queue: ((t: number) => void)[] = [];
    const frames = new PacedFrames({
      requestFrame: (callback) => void queue.push(callback),
      afterDelay: () => 0,
      cancelDelay: () => {},
      now: () => now,
    });
    const refreshes = (count: number) => {
      for (let i = 0; i < count; i++) {
        now += 1000 / 144;
        const due = queue;
        queue = [];
        for (const callback of due) callback(now);
      }
    };
    const times = keepsAsking(frames);
    refreshes(144);
    expect(times.length).toBe(144);
  });

  it("a part that throws neither stops the others nor the frames", () => {
    const base = manualFrames();
    const frames = new PacedFrames(base.source);
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    frames.requestFrame(() => {
      throw new Error("broken part");
    });
    const times = keepsAsking(frames);
    base.run(100);
    expect(times.length).toBeGreaterThanOrEqual(5);
    expect(logged).toHaveBeenCalledOnce();
    logged.mockRestore();
  });
});
