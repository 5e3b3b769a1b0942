import { describe, expect, it } from "vitest";
import { AmbientGlow, breathScale, glowColour, saturate } from "../../../src/island/ambient-glow";
import { manualFrames } from "../app/manual-frames";

describe("ambient glow", () => {
  it("breathes from 1.04 to 1.16 and back every 10 s; greys stay grey, colours grow vivid", () => {
    expect([0, 2500, 5000, 7500, 10000].map((ms) => breathScale(ms).toFixed(2))).toEqual([
      "1.04",
      "1.10",
      "1.16",
      "1.10",
      "1.04",
    ]);
    const grey = saturate({ r: 90, g: 90, b: 90 }, 2);
    expect([grey.r, grey.g, grey.b].map((c) => c.toFixed(6))).toEqual(Array(3).fill("90.000000"));
    expect(saturate({ r: 52, g: 211, b: 153 }, 1).g).toBeCloseTo(211);
    const green = glowColour({ r: 52, g: 211, b: 153 });
    expect(green.g - green.r).toBeGreaterThan(211 - 52);
    expect(Object.values(green).every((c) => Number.isInteger(c) && c >= 0 && c <= 255)).toBe(true);
  });

  it("writes its scale about ten times a second while shown, and nothing once hidden", () => {
    const frames = manualFrames();
    const glow = new AmbientGlow(document, frames.source);
    glow.show({ r: 52, g: 211, b: 153 });
    let changes = 0;
    let last = glow.el.style.transform;
    for (let ms = 0; ms < 3000; ms += 10) {
      frames.run(10);
      if (glow.el.style.transform !== last) changes += 1;
      last = glow.el.style.transform;
    }
    expect(changes).toBeGreaterThanOrEqual(25);
    expect(changes).toBeLessThanOrEqual(35);
    glow.setHidden(true);
    frames.run(1000);
    expect([frames.pending(), frames.timers(), glow.isBreathing()]).toEqual([0, 0, false]);
    glow.setHidden(false);
    glow.hide();
    frames.run(1000);
    expect([frames.pending(), frames.timers()]).toEqual([0, 0]);
    expect(glow.el.classList.contains("active")).toBe(false);
  });
});
