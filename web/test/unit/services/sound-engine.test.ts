import { describe, expect, it } from "vitest";
import type { PcmClip } from "../../../src/bridge/records";
import { SoundEngine, type SoundOutput } from "../../../src/services/sound-engine";
import {
  ambientRecipe,
  fillAmbientNoise,
  fillCrackles,
  type Random,
} from "../../../src/services/sound-recipes";

/** Answers `values` in order, then `rest` for ever. */
function scripted(values: number[], rest = 0.5): Random {
  let i = 0;
  return () => (i < values.length ? values[i++] : rest);
}

type Sent =
  | ["play", seconds: number]
  | ["loop", seconds: number, volume: number]
  | ["volume", number]
  | ["stop"];

/** A host that records what the engine sends; `refuse` makes every call fail. */
function fakeHost({ native = true, refuse = false } = {}) {
  const sent: Sent[] = [];
  const seconds = (clip: PcmClip) => Buffer.from(clip.samples, "base64").length / 2 / clip.rate;
  const answer = () => Promise.resolve(!refuse);
  const output: SoundOutput = {
    isNativeHost: native,
    playSound: (clip) => (sent.push(["play", seconds(clip)]), answer()),
    startSoundLoop: (clip, volume) => (sent.push(["loop", seconds(clip), volume]), answer()),
    setSoundLoopVolume: (volume) => (sent.push(["volume", volume]), answer()),
    stopSoundLoop: () => (sent.push(["stop"]), answer()),
  };
  return { output, sent };
}

describe("one-shot sounds", () => {
  it.each([
    ["chime", (e: SoundEngine) => e.playChime(), 1.48],
    ["click", (e: SoundEngine) => e.playCuteChirp(), 0.08],
    ["purr", (e: SoundEngine) => e.playCuteChirp("purr"), 0.22],
    ["happy", (e: SoundEngine) => e.playCuteChirp("happy"), 0.3],
    ["level-up", (e: SoundEngine) => e.playCuteChirp("level-up"), 0.92],
    ["purge sweep", (e: SoundEngine) => e.playPurgeSound(), 0.32],
  ])("sends the %s as one clip that lasts to its last note's end", (_, play, seconds) => {
    const { output, sent } = fakeHost();
    play(new SoundEngine(output));
    expect(sent).toEqual([["play", expect.closeTo(seconds, 4)]]);
  });

  it("sends nothing for a name that is no chirp, nor outside the host", () => {
    const { output, sent } = fakeHost();
    const engine = new SoundEngine(output);
    engine.playCuteChirp("meow" as "click");
    engine.playCuteChirp("toString" as "click");
    const browser = fakeHost({ native: false });
    new SoundEngine(browser.output).playChime();
    expect([sent, browser.sent]).toEqual([[], []]);
  });
});

describe("mute", () => {
  it("silences every sound and keeps ambient sound from starting", () => {
    const { output, sent } = fakeHost();
    const engine = new SoundEngine(output);
    engine.setMuted(true);
    engine.playChime();
    engine.playCuteChirp("happy");
    engine.playPurgeSound();
    engine.startAmbientSound("rain", 0.3);
    expect(sent).toEqual([]);
    expect(engine.getIsMuted()).toBe(true);
    expect(engine.getIsAmbientPlaying()).toBe(false);
    expect(engine.getAmbientVolume()).toBe(0.18);
  });

  it("stops rain when muted, and unmuting does not bring it back", () => {
    const { output, sent } = fakeHost();
    const engine = new SoundEngine(output);
    engine.startAmbientSound("rain");
    engine.setMuted(true);
    expect(engine.getAmbientMode()).toBe("off");
    engine.setMuted(false);
    expect(engine.getIsAmbientPlaying()).toBe(false);
    expect(sent).toEqual([["loop", 3, 0.18], ["stop"]]);
  });
});

describe("ambient sound", () => {
  it.each(["rain", "fireplace", "brown-noise", "white-noise", "ocean"])(
    "starts %s as a 3 s loop and stops it with off",
    (mode) => {
      const { output, sent } = fakeHost();
      const engine = new SoundEngine(output);
      engine.startAmbientSound(mode);
      expect([engine.getAmbientMode(), engine.getIsAmbientPlaying()]).toEqual([mode, true]);
      engine.startAmbientSound("off");
      expect([engine.getAmbientMode(), engine.getIsAmbientPlaying()]).toEqual(["off", false]);
      expect(sent).toEqual([["loop", 3, 0.18], ["stop"]]);
    },
  );

  it("stops the previous bed first: starting fireplace over rain leaves only the fireplace", () => {
    const { output, sent } = fakeHost();
    const engine = new SoundEngine(output);
    engine.startAmbientSound("rain");
    engine.startAmbientSound("fireplace", 0.2);
    expect(sent).toEqual([["loop", 3, 0.18], ["stop"], ["loop", 3, 0.2]]);
    expect(engine.getAmbientMode()).toBe("fireplace");
  });

  it.each([
    [0.5, 0.4],
    [0, 0.01],
    [-3, 0.01],
    [0.25, 0.25],
  ])("clamps a start volume of %d to %d", (given, kept) => {
    const { output, sent } = fakeHost();
    const engine = new SoundEngine(output);
    engine.startAmbientSound("rain", given);
    expect(engine.getAmbientVolume()).toBe(kept);
    expect(sent).toEqual([["loop", 3, kept]]);
  });

  it("moves a playing loop's volume, and keeps a volume set while stopped for the next start", () => {
    const { output, sent } = fakeHost();
    const engine = new SoundEngine(output);
    engine.startAmbientSound();
    engine.setAmbientVolume(0.3);
    engine.setAmbientVolume(Number.NaN);
    engine.stopAmbientSound();
    engine.setAmbientVolume(9);
    engine.startAmbientSound("white-noise");
    expect(sent).toEqual([["loop", 3, 0.18], ["volume", 0.3], ["stop"], ["loop", 3, 0.4]]);
  });

  it("stops at its start a loop that a page before it left playing", () => {
    const { output, sent } = fakeHost();
    new SoundEngine(output).start();
    const outside = fakeHost({ native: false });
    new SoundEngine(outside.output).start();
    expect([sent, outside.sent]).toEqual([[["stop"]], []]);
  });

  it("keeps its state outside the host while sending nothing", () => {
    const { output, sent } = fakeHost({ native: false });
    const engine = new SoundEngine(output);
    engine.startAmbientSound("rain", 0.3);
    engine.setAmbientVolume(0.2);
    expect([engine.getAmbientMode(), engine.getAmbientVolume()]).toEqual(["rain", 0.2]);
    engine.stopAmbientSound();
    expect(sent).toEqual([]);
  });

  it("stays stopped, with the new volume, when the host refuses the loop", async () => {
    const { output, sent } = fakeHost({ refuse: true });
    const engine = new SoundEngine(output);
    engine.startAmbientSound("fireplace", 0.3);
    await Promise.resolve();
    expect(engine.getIsAmbientPlaying()).toBe(false);
    expect(engine.getAmbientMode()).toBe("off");
    expect(engine.getAmbientVolume()).toBe(0.3);
    engine.stopAmbientSound();
    expect(sent).toEqual([["loop", 3, 0.3]]);
  });

  it("lets a late refusal of an earlier loop leave the newer one playing", async () => {
    const { output, sent } = fakeHost();
    let refuseFirst: (ok: boolean) => void = () => {};
    output.startSoundLoop = (_clip, volume) => {
      sent.push(["loop", 3, volume]);
      return sent.length === 1
        ? new Promise((done) => (refuseFirst = done))
        : Promise.resolve(true);
    };
    const engine = new SoundEngine(output);
    engine.startAmbientSound("rain");
    engine.startAmbientSound("fireplace");
    refuseFirst(false);
    await Promise.resolve();
    expect([engine.getAmbientMode(), engine.getIsAmbientPlaying()]).toEqual(["fireplace", true]);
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
