import { describe, expect, it } from "vitest";
import { Spring, SpringPresets, type SpringConfig } from "../../../src/pet";

const FRAME = 1 / 60;

function settle(spring: Spring, maxFrames = 2000): number {
  for (let frame = 1; frame <= maxFrames; frame++) {
    spring.update(FRAME);
    if (spring.isSettled()) return frame;
  }
  throw new Error("spring never settled");
}

describe("Spring", () => {
  it.each([
    ["liquid", SpringPresets.liquid, 172, 408],
    ["bouncy", SpringPresets.bouncy, 0, -24],
    ["bouncy", SpringPresets.bouncy, 22, 22.2],
  ] as const)("%s spring from %d lands exactly on %d and stays", (_name, preset, from, to) => {
    const spring = new Spring(from, preset);
    spring.setTarget(to);
    let furthest: number = from;
    for (let i = 0; i < 20; i++) {
      spring.update(FRAME);
      if (Math.abs(spring.value - from) > Math.abs(furthest - from)) furthest = spring.value;
    }
    // Both presets are underdamped, so a real jump overshoots.
    expect(Math.abs(furthest - from)).toBeGreaterThan(Math.abs(to - from));
    settle(spring);
    expect(spring.value).toBe(to);
    for (let i = 0; i < 10; i++) spring.update(FRAME);
    expect([spring.value, spring.velocity]).toEqual([to, 0]);
  });

  it("does not snap while it still moves fast, even when close to the target", () => {
    const spring = new Spring(0, SpringPresets.liquid);
    spring.value = 0.004;
    spring.update(FRAME);
    expect(spring.value).not.toBe(0);
    expect(Math.abs(spring.velocity)).toBeGreaterThan(0.005);
    spring.value = 0.004;
    spring.velocity = 0.5;
    spring.update(FRAME);
    expect(spring.value).not.toBe(0);
  });

  it("snaps at 0.001 when its configuration names no precision", () => {
    const loose: SpringConfig = { stiffness: 220, damping: 20, mass: 1 };
    const strict = new Spring(5, loose);
    const preset = new Spring(5, SpringPresets.liquid);
    for (const spring of [strict, preset]) {
      spring.value = 5.003;
      spring.update(0.0001);
    }
    expect(preset.value).toBe(5);
    expect(strict.value).not.toBe(5);
  });

  it("takes a kick through its velocity and comes back", () => {
    const spring = new Spring(44, SpringPresets.liquid);
    spring.velocity = -250;
    spring.update(FRAME);
    expect(spring.value).toBeLessThan(44);
    settle(spring);
    expect(spring.value).toBe(44);
  });

  it("defaults to the liquid preset", () => {
    expect(new Spring(1).config).toBe(SpringPresets.liquid);
  });
});
