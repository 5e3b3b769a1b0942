import { describe, expect, it } from "vitest";
import type { GlowSpot, HostSpots } from "../../../src/island/host-spots";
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

  describe("with a host", () => {
    const TEAL = { r: 52, g: 211, b: 153 };
    /** A glow on a host: every glow handed over, with the page time it was handed at. */
    function hostGlow() {
      const frames = manualFrames();
      const handed: { at: number; glow: GlowSpot | null }[] = [];
      const spots = {
        setGlow: (glow: GlowSpot | null) =>
          void handed.push({ at: frames.source.now(), glow: glow && { ...glow } }),
      } as unknown as HostSpots;
      const box = { left: 860, top: 8, width: 200, height: 44 };
      const glow = new AmbientGlow(document, frames.source, { spots, box: () => box });
      return { frames, handed, box, glow, last: () => handed.at(-1)?.glow };
    }

    it("hands its glow over about ten times a second, fading in over 0.6 s, and writes no transform", () => {
      const { frames, handed, box, glow } = hostGlow();
      const shownAt = frames.source.now();
      glow.show(TEAL);
      frames.run(2000);
      expect(glow.el.style.transform).toBe("");
      expect(handed.length).toBeGreaterThanOrEqual(17);
      expect(handed.length).toBeLessThanOrEqual(21);
      const alphas = handed.map(({ glow }) => glow!.alpha);
      expect(alphas[0]).toBeGreaterThan(0);
      expect(alphas[0]).toBeLessThan(0.15);
      for (let i = 1; i < alphas.length; i += 1)
        expect(alphas[i]).toBeGreaterThanOrEqual(alphas[i - 1]);
      for (const { at, glow } of handed) {
        if (at - shownAt >= 600) expect(glow!.alpha).toBe(0.72);
        else expect(glow!.alpha).toBeLessThan(0.72);
        expect(glow!.rgb).toEqual(glowColour(TEAL));
        expect([glow!.cx, glow!.cy]).toEqual([960, 30]);
        // The style sheet's 72 px around the pill, breathing between 1.04 and 1.16.
        const scale = glow!.rx / (100 + 72);
        expect(scale).toBeGreaterThanOrEqual(1.04);
        expect(scale).toBeLessThanOrEqual(1.16);
        expect(glow!.ry).toBeCloseTo((22 + 72) * scale, 9);
      }
      // The pill's box is read at each write.
      box.left = 760;
      frames.run(200);
      expect(handed.at(-1)!.glow!.cx).toBe(860);
    });

    it("fades out over 0.6 s after it hides, then rests with nothing handed over", () => {
      const { frames, handed, glow, last } = hostGlow();
      glow.show(TEAL);
      frames.run(1000);
      const hiddenAt = frames.source.now();
      const before = handed.length;
      glow.hide();
      frames.run(1000);
      const fading = handed.slice(before);
      expect(last()).toBeNull();
      const alphas = fading.slice(0, -1).map(({ glow }) => glow!.alpha);
      expect(alphas.length).toBeGreaterThanOrEqual(4);
      expect(alphas[0]).toBeLessThan(0.72);
      for (let i = 1; i < alphas.length; i += 1) expect(alphas[i]).toBeLessThan(alphas[i - 1]);
      expect(fading.at(-1)!.at - hiddenAt).toBeLessThanOrEqual(700);
      expect([frames.pending(), frames.timers(), glow.isBreathing()]).toEqual([0, 0, false]);
    });

    it("hidden, the host shows no glow; shown again it goes on from where it is", () => {
      const { frames, handed, glow, last } = hostGlow();
      glow.show(TEAL);
      frames.run(1000);
      glow.setHidden(true);
      expect(last()).toBeNull();
      const count = handed.length;
      frames.run(1000);
      expect(handed).toHaveLength(count);
      glow.setHidden(false);
      frames.run(100);
      expect(last()!.alpha).toBe(0.72);
      // Hidden while fading out, it finishes the fade once shown again.
      glow.hide();
      glow.setHidden(true);
      glow.setHidden(false);
      frames.run(1000);
      expect(last()).toBeNull();
      expect([frames.pending(), frames.timers()]).toEqual([0, 0]);
    });
  });
});
