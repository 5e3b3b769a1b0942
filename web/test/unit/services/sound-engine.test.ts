import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { SoundEngine, type AudioPlatform } from "../../../src/services/sound-engine";
import {
  ambientRecipe,
  fillAmbientNoise,
  fillCrackles,
  type Random,
} from "../../../src/services/sound-recipes";
import { FakeAudioContext, type FakeOscillator } from "./fake-audio";

const platform = { AudioContext: FakeAudioContext } as unknown as AudioPlatform;
const context = () => FakeAudioContext.instances[0];

/** Answers `values` in order, then `rest` for ever. */
function scripted(values: number[], rest = 0.5): Random {
  let i = 0;
  return () => (i < values.length ? values[i++] : rest);
}

/** What one oscillator note did, times relative to the call's start (t0 = 10). */
function noteOf(osc: FakeOscillator) {
  const rel = (t: number) => Math.round((t - 10) * 1000) / 1000;
  const gain = context().gains.find((g) => osc.connections.includes(g))!;
  return {
    wave: osc.type,
    frequency: osc.frequency.calls.map(([kind, value, time]) => [kind, value, rel(time as number)]),
    gain: gain.gain.calls.map(([kind, value, time]) => [kind, value, rel(time as number)]),
    start: rel(osc.startAt!),
    stop: rel(osc.stopAt!),
    toDestination: gain.connections.includes(context().destination),
  };
}

beforeEach(() => {
  FakeAudioContext.instances = [];
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

describe("one-shot sounds", () => {
  it("plays the chime as two sine notes with an attack, the second 0.18 s later", () => {
    new SoundEngine(platform).playChime();
    expect(context().oscillators.map(noteOf)).toEqual([
      {
        wave: "sine",
        frequency: [["set", 587.33, 0]],
        gain: [
          ["set", 0, 0],
          ["linear", 0.2, 0.04],
          ["exp", 0.0001, 1.2],
        ],
        start: 0,
        stop: 1.3,
        toDestination: true,
      },
      {
        wave: "sine",
        frequency: [["set", 880, 0.18]],
        gain: [
          ["set", 0, 0.18],
          ["linear", 0.2, 0.22],
          ["exp", 0.0001, 1.38],
        ],
        start: 0.18,
        stop: 1.48,
        toDestination: true,
      },
    ]);
  });

  const steadyNote = (wave: string, f: number, start: number, level: number, to: number, by: number, stop: number) => ({
    wave,
    frequency: [["set", f, start]],
    gain: [["set", level, start], ["exp", to, Math.round((start + by) * 1000) / 1000]],
    start,
    stop: Math.round((start + stop) * 1000) / 1000,
    toDestination: true,
  }); // prettier-ignore

  it.each([
    [
      "click",
      [
        {
          ...steadyNote("sine", 520, 0, 0.08, 0.001, 0.07, 0.08),
          frequency: [["set", 520, 0], ["exp", 880, 0.06]], // prettier-ignore
        },
      ],
    ],
    [
      "purr",
      [
        {
          ...steadyNote("triangle", 220, 0, 0.09, 0.001, 0.2, 0.22),
          frequency: [["set", 220, 0], ["exp", 320, 0.14]], // prettier-ignore
        },
      ],
    ],
    [
      "happy",
      [
        steadyNote("sine", 659.25, 0, 0.12, 0.001, 0.15, 0.16),
        steadyNote("sine", 783.99, 0.07, 0.12, 0.001, 0.15, 0.16),
        steadyNote("sine", 987.77, 0.14, 0.12, 0.001, 0.15, 0.16),
      ],
    ],
    [
      "level-up",
      [
        steadyNote("sine", 523.25, 0, 0.15, 0.0001, 0.2, 0.25),
        steadyNote("sine", 659.25, 0.09, 0.15, 0.0001, 0.2, 0.25),
        steadyNote("sine", 783.99, 0.18, 0.15, 0.0001, 0.2, 0.25),
        steadyNote("triangle", 1046.5, 0.27, 0.15, 0.0001, 0.6, 0.65),
      ],
    ],
  ])("plays the %s chirp at full level from its start", (kind, notes) => {
    new SoundEngine(platform).playCuteChirp(kind as "click");
    expect(context().oscillators.map(noteOf)).toEqual(notes);
  });

  it("plays the click by default, and nothing for a name that is no chirp", () => {
    const engine = new SoundEngine(platform);
    engine.playCuteChirp("meow" as "click");
    engine.playCuteChirp("toString" as "click");
    expect(FakeAudioContext.instances).toEqual([]);
    engine.playCuteChirp();
    expect(context().oscillators.map((o) => o.frequency.calls[0][1])).toEqual([520]);
  });

  it("plays the purge sweep as one rising triangle", () => {
    new SoundEngine(platform).playPurgeSound();
    expect(context().oscillators.map(noteOf)).toEqual([
      {
        wave: "triangle",
        frequency: [["set", 300, 0], ["exp", 1400, 0.25]], // prettier-ignore
        gain: [["set", 0.12, 0], ["exp", 0.001, 0.3]], // prettier-ignore
        start: 0,
        stop: 0.32,
        toDestination: true,
      },
    ]);
  });

  it("makes one context, resuming it when suspended without waiting", () => {
    const engine = new SoundEngine(platform);
    engine.playCuteChirp("happy");
    context().state = "suspended";
    engine.playChime();
    expect(FakeAudioContext.instances).toHaveLength(1);
    expect(context().resumed).toBe(1);
    expect(context().oscillators).toHaveLength(5);
  });

  it("suspends the context once nothing plays, and wakes it for the next sound", () => {
    const engine = new SoundEngine(platform);
    engine.playChime();
    vi.advanceTimersByTime(1000);
    expect(context().state).toBe("running");
    vi.advanceTimersByTime(10_000);
    expect(context().state).toBe("suspended");
    engine.playCuteChirp("click");
    expect(context().state).toBe("running");
    engine.startAmbientSound("rain");
    vi.advanceTimersByTime(60_000);
    expect(context().state).toBe("running");
    engine.stopAmbientSound();
    vi.advanceTimersByTime(10_000);
    expect(context().state).toBe("suspended");
    expect(FakeAudioContext.instances).toHaveLength(1);
  });

  it("uses the prefixed constructor where only that exists", () => {
    const prefixed = { webkitAudioContext: FakeAudioContext } as unknown as AudioPlatform;
    new SoundEngine(prefixed).playChime();
    expect(context().oscillators).toHaveLength(2);
  });
});

describe("mute", () => {
  it("silences every sound and keeps ambient sound from starting", () => {
    const engine = new SoundEngine(platform);
    engine.setMuted(true);
    engine.playChime();
    engine.playCuteChirp("happy");
    engine.playPurgeSound();
    engine.startAmbientSound("rain", 0.3);
    expect(FakeAudioContext.instances).toEqual([]);
    expect(engine.getIsMuted()).toBe(true);
    expect(engine.getIsAmbientPlaying()).toBe(false);
    expect(engine.getAmbientVolume()).toBe(0.18);
  });

  it("stops rain when muted, and unmuting does not bring it back", () => {
    const engine = new SoundEngine(platform);
    engine.startAmbientSound("rain");
    const [rain] = context().sources;
    engine.setMuted(true);
    expect([rain.stopped, rain.disconnected]).toEqual([true, true]);
    expect(engine.getAmbientMode()).toBe("off");
    engine.setMuted(false);
    expect(engine.getIsAmbientPlaying()).toBe(false);
    expect(context().sources).toHaveLength(1);
  });
});

describe("ambient sound", () => {
  const lowpassOf = (ctx: FakeAudioContext) =>
    ctx.filters.filter((f) => f.type === "lowpass").map((f) => f.frequency.value);

  it.each([
    ["rain", 920],
    ["fireplace", 300],
    ["brown-noise", 420],
    ["white-noise", 1550],
    ["ocean", 1550],
  ])("plays %s through a %d Hz low-pass, as a 3 s looping buffer", (mode, cutoff) => {
    const engine = new SoundEngine(platform);
    engine.startAmbientSound(mode);
    const ctx = context();
    expect(lowpassOf(ctx)).toEqual([cutoff]);
    expect(ctx.sources[0].buffer!.length).toBe(3 * ctx.sampleRate);
    expect(ctx.sources[0].buffer!.channels).toBe(1);
    expect([ctx.sources[0].loop, ctx.sources[0].started]).toEqual([true, true]);
    expect(engine.getAmbientMode()).toBe(mode);
    expect(engine.getIsAmbientPlaying()).toBe(true);
  });

  it("plays the fireplace's crackles through a band-pass into the same gain", () => {
    const engine = new SoundEngine(platform);
    engine.startAmbientSound("fireplace", 0.2);
    const ctx = context();
    const [gain] = ctx.gains;
    const bandpass = ctx.filters.find((f) => f.type === "bandpass")!;
    expect([bandpass.frequency.value, bandpass.Q.value]).toEqual([2100, 1.4]);
    expect(ctx.sources.map((s) => [s.loop, s.started])).toEqual([
      [true, true],
      [true, true],
    ]);
    expect(ctx.filters.every((f) => f.connections.includes(gain))).toBe(true);
    expect(gain.gain.value).toBe(0.2);
    expect(gain.connections).toEqual([ctx.destination]);
  });

  it("stops the previous bed first: starting fireplace over rain leaves only the fireplace", () => {
    const engine = new SoundEngine(platform);
    engine.startAmbientSound("rain");
    engine.startAmbientSound("fireplace");
    const [rain, fire, crackles] = context().sources;
    expect([rain.stopped, rain.disconnected]).toEqual([true, true]);
    expect([fire.stopped, crackles.stopped]).toEqual([false, false]);
    engine.startAmbientSound("off");
    expect([fire.stopped, crackles.stopped]).toEqual([true, true]);
    expect(engine.getAmbientMode()).toBe("off");
  });

  it.each([
    [0.5, 0.4],
    [0, 0.01],
    [-3, 0.01],
    [0.25, 0.25],
  ])("clamps a start volume of %d to %d", (given, kept) => {
    const engine = new SoundEngine(platform);
    engine.startAmbientSound("rain", given);
    expect(engine.getAmbientVolume()).toBe(kept);
    expect(context().gains[0].gain.value).toBe(kept);
  });

  it("starts at the last volume when none is given, 0.18 at first", () => {
    const engine = new SoundEngine(platform);
    engine.startAmbientSound();
    expect(engine.getAmbientMode()).toBe("rain");
    expect(context().gains[0].gain.value).toBe(0.18);
    engine.setAmbientVolume(0.3);
    expect(context().gains[0].gain.calls).toEqual([["set", 0.3, 10]]);
    engine.stopAmbientSound();
    engine.setAmbientVolume(9);
    engine.startAmbientSound("white-noise");
    expect(context().gains[1].gain.value).toBe(0.4);
  });

  it("swallows a platform whose constructor throws", () => {
    const Throwing = function () {
      throw new Error("no audio device");
    };
    const engine = new SoundEngine({ AudioContext: Throwing } as unknown as AudioPlatform);
    expect(() => {
      engine.playChime();
      engine.playCuteChirp("happy");
      engine.playPurgeSound();
      engine.startAmbientSound("rain", 0.3);
      engine.setAmbientVolume(0.2);
      engine.stopAmbientSound();
    }).not.toThrow();
    expect(engine.getIsAmbientPlaying()).toBe(false);
    expect(engine.getAmbientMode()).toBe("off");
    expect(engine.getAmbientVolume()).toBe(0.2);
  });

  it("stays stopped, with the new volume, when the buffer cannot be made", () => {
    const engine = new SoundEngine(platform);
    engine.startAmbientSound("rain");
    context().failBuffers = true;
    engine.startAmbientSound("fireplace", 0.3);
    expect(engine.getIsAmbientPlaying()).toBe(false);
    expect(engine.getAmbientMode()).toBe("off");
    expect(engine.getAmbientVolume()).toBe(0.3);
    expect(context().sources[0].stopped).toBe(true);
  });
});

describe("ambient buffers", () => {
  it.each(["rain", "fireplace", "brown-noise", "white-noise"])(
    "integrates %s's noise with its own k and gain",
    (mode) => {
      const { k, g } = ambientRecipe(mode);
      const data = new Float32Array(3000);
      // A draw of 1 is x = 1 every frame (and never a rain drop): v climbs to 1.
      fillAmbientNoise(data, ambientRecipe(mode), () => 1);
      expect(data[0]).toBeCloseTo((g * k) / (1 + k), 6);
      expect(data[1]).toBeCloseTo(g * (1 - 1 / (1 + k) ** 2), 6);
      expect(data[2999]).toBeCloseTo(g, 4);
    },
  );

  it("adds a rain drop to its own frame only, not to the running value", () => {
    const data = new Float32Array(3);
    // Frame 0: x 0, a drop (0 < 0.0008) of +0.175; then x 0 and no drops.
    fillAmbientNoise(data, ambientRecipe("rain"), scripted([0.5, 0, 1]));
    expect(Array.from(data)).toEqual([Math.fround(0.175), 0, 0]);
  });

  it("writes a crackle burst that fades out linearly and is cut at the buffer's end", () => {
    const data = new Float32Array(10).fill(7);
    // No burst at frames 0 and 1; at frame 2 a burst of amplitude 0.25 whose samples all draw +1.
    fillCrackles(data, scripted([0.5, 0.5, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1]));
    const expected = [0, 0, ...Array.from({ length: 8 }, (_, n) => 0.25 * (1 - n / 8))];
    expect(Array.from(data)).toEqual(expected.map(Math.fround));
  });

  it("lets a burst that starts inside another overwrite its rest", () => {
    const data = new Float32Array(40);
    // A burst at 0 (amplitude 0.8, samples +1), then one at frame 1 with amplitude 0.25, samples −1.
    const first = [0, 1, ...Array(28).fill(1)];
    const second = [0, 0, ...Array(28).fill(0)];
    fillCrackles(data, scripted([...first, ...second]));
    expect(data[0]).toBeCloseTo(0.8, 6);
    expect(data[1]).toBeCloseTo(-0.25, 6);
    expect(data[28]).toBeCloseTo(-0.25 * (1 - 27 / 28), 6);
    expect(data[29]).toBe(0);
  });
});
