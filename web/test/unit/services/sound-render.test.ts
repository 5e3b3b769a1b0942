import { describe, expect, it } from "vitest";
import {
  bandpass,
  biquadGain,
  encodePcm16,
  filterLoop,
  lowpass,
  noteFrequencyAt,
  noteGainAt,
  renderAmbient,
  renderNotes,
  SAMPLE_RATE,
} from "../../../src/services/sound-render";
import { CHIME, chirpNotes, type Note } from "../../../src/services/sound-recipes";

const peak = (data: Float32Array) => data.reduce((m, s) => Math.max(m, Math.abs(s)), 0);
const at = (data: Float32Array, seconds: number) => data[Math.round(seconds * SAMPLE_RATE)];

describe("notes", () => {
  const [first] = CHIME;

  it("shapes the chime's gain: linear attack, then an exponential fall held at its end", () => {
    expect(noteGainAt(first, -0.01)).toBe(0);
    expect(noteGainAt(first, 0.02)).toBeCloseTo(0.1, 9);
    expect(noteGainAt(first, 0.04)).toBeCloseTo(0.2, 9);
    // Halfway through an exponential ramp is the geometric mean of its ends.
    expect(noteGainAt(first, 0.62)).toBeCloseTo(Math.sqrt(0.2 * 0.0001), 9);
    expect(noteGainAt(first, 1.25)).toBeCloseTo(0.0001, 9);
  });

  it("glides the click's pitch exponentially and holds the end pitch", () => {
    const [click] = chirpNotes("click");
    expect(noteFrequencyAt(click, 0)).toBe(520);
    expect(noteFrequencyAt(click, 0.03)).toBeCloseTo(Math.sqrt(520 * 880), 6);
    expect(noteFrequencyAt(click, 0.07)).toBe(880);
  });

  it("mixes the chime into one buffer to its last stop, peaking where the notes peak", () => {
    const chime = renderNotes(CHIME);
    expect(chime.length).toBe(Math.ceil(1.48 * SAMPLE_RATE));
    // The second note starts at 0.18 s, when the first has fallen to about 0.07.
    expect(peak(chime)).toBeGreaterThan(0.2);
    expect(peak(chime)).toBeLessThan(0.3);
    expect(peak(chime.subarray(0, 0.18 * SAMPLE_RATE))).toBeCloseTo(0.2, 2);
    expect(peak(chime.subarray(Math.round(1.3 * SAMPLE_RATE)))).toBeLessThan(0.001);
  });

  it("follows the gain and pitch curves sample by sample through a whole note", () => {
    // A square wave is ±gain at every sample, and changes sign twice a cycle.
    const note: Note = { ...first, wave: "square", glide: { to: 1400, by: 1 } };
    const data = renderNotes([note]);
    let worst = 0;
    let cycles = 0;
    let flips = 0;
    for (let i = 0; i < data.length; i++) {
      const t = i / SAMPLE_RATE;
      const gain = noteGainAt(note, t);
      if (gain > 0) worst = Math.max(worst, Math.abs(Math.abs(data[i]) - gain) / gain);
      cycles += noteFrequencyAt(note, t) / SAMPLE_RATE;
      if (i > 0 && Math.sign(data[i]) !== Math.sign(data[i - 1])) flips++;
    }
    expect(worst).toBeLessThan(1e-5);
    expect(Math.abs(flips - 2 * cycles)).toBeLessThan(2);
  });

  it.each([
    ["sine", [0, 1, 0, -1]],
    ["triangle", [0, 1, 0, -1]],
    ["square", [1, 1, -1, -1]],
    ["sawtooth", [0, 0.5, -1, -0.5]],
  ] as const)("draws a %s wave from the start of its period", (wave, quarters) => {
    // 1200 Hz at 48 kHz: 40 samples a period, so its quarters fall on samples.
    const note: Note = { wave, frequency: 1200, start: 0.5, level: 1, release: { to: 1, by: 1 }, stop: 1 };
    const data = renderNotes([note]);
    const values = [0, 10, 20, 30].map((i) => data[0.5 * SAMPLE_RATE + i]);
    values.forEach((value, i) => expect(value).toBeCloseTo(quarters[i], 6));
    expect(at(data, 0.25)).toBe(0);
  }); // prettier-ignore
});

describe("filters", () => {
  it("low-passes as the engine's node does: unity below, its Q in dB at the cutoff, 40 dB down a decade up", () => {
    const filter = lowpass(920);
    expect(biquadGain(filter, 0)).toBeCloseTo(1, 9);
    expect(biquadGain(filter, 920)).toBeCloseTo(10 ** (1 / 20), 6);
    const decadeUp = 20 * Math.log10(biquadGain(filter, 9200));
    expect([decadeUp > -45, decadeUp < -40]).toEqual([true, true]);
  });

  it("band-passes at unity in the centre, nothing at DC, by Q an octave off", () => {
    const filter = bandpass(2100, 1.4);
    expect(biquadGain(filter, 2100)).toBeCloseTo(1, 9);
    expect(biquadGain(filter, 0)).toBeCloseTo(0, 9);
    const analogOctaveUp = 1 / Math.hypot(1, 1.4 * (2 - 1 / 2));
    expect(biquadGain(filter, 4200)).toBeCloseTo(analogOctaveUp, 1);
  });

  it("loops without a seam: the output is what the filter gives once the loop plays again", () => {
    const input = Float32Array.from({ length: 4800 }, (_, i) => Math.sin(i * 0.37) + ((i * 7919) % 13) / 13);
    const filter = lowpass(300);
    const thrice = filterLoop(Float32Array.from([...input, ...input, ...input]), filter);
    const looped = filterLoop(input, filter);
    const third = thrice.subarray(2 * input.length);
    expect(Math.max(...looped.map((v, i) => Math.abs(v - third[i])))).toBeLessThan(1e-5);
  }); // prettier-ignore

  it("renders each ambient bed as a 3 s loop", () => {
    const silence = () => 0.5; // a draw of 0.5 is x = 0 and never a drop or a crackle
    for (const mode of ["rain", "fireplace", "brown-noise", "white-noise"]) {
      const bed = renderAmbient(mode, silence);
      expect([mode, bed.length, peak(bed)]).toEqual([mode, 3 * SAMPLE_RATE, 0]);
    }
  });
});

it("encodes samples as base64 of 16-bit little-endian values, limited to -1..1", () => {
  const encoded = encodePcm16(Float32Array.from([0, 1, -1, 0.5, 2, -3]));
  const bytes = Buffer.from(encoded, "base64");
  const values = Array.from({ length: bytes.length / 2 }, (_, i) => bytes.readInt16LE(i * 2));
  expect(values).toEqual([0, 32767, -32767, 16384, 32767, -32767]);
  // Every length, padded or not, as the standard encoder writes it.
  for (const length of [0, 1, 2, 3, 4]) {
    const samples = Float32Array.from({ length }, (_, i) => (i % 2 ? -0.37 : 0.81));
    const expected = Buffer.alloc(length * 2);
    samples.forEach((s, i) => expected.writeInt16LE(Math.round(s * 32767), i * 2));
    expect(encodePcm16(samples)).toBe(expected.toString("base64"));
  }
});
