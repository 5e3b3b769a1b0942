// The page's sounds rendered to samples: the notes of sound-recipes as
// oscillators with their automation, and the ambient beds through their
// filters, sounding as Web Audio's nodes would, ready for the host to play.
import {
  ambientRecipe,
  fillAmbientNoise,
  fillCrackles,
  type Note,
  type Random,
} from "./sound-recipes";

/** Every sound is rendered mono at this rate. */
export const SAMPLE_RATE = 48000;
/** An ambient bed is a loop of this length. */
export const AMBIENT_SECONDS = 3;

const CRACKLE_BAND_HZ = 2100;
const CRACKLE_Q = 1.4;
// A lowpass node's Q when none is set, in dB.
const DEFAULT_LOWPASS_Q_DB = 1;

/** One value of an oscillator's period, phase in cycles (0..1), as the standard waves start. */
function waveAt(wave: OscillatorType, phase: number): number {
  switch (wave) {
    case "square":
      return phase < 0.5 ? 1 : -1;
    case "sawtooth":
      return phase < 0.5 ? 2 * phase : 2 * phase - 2;
    case "triangle":
      if (phase < 0.25) return 4 * phase;
      if (phase < 0.75) return 2 - 4 * phase;
      return 4 * phase - 4;
    default:
      return Math.sin(2 * Math.PI * phase);
  }
}

/** An exponential ramp from v0 at t0 to v1 at t1, read at t. */
function exponentialAt(v0: number, v1: number, t0: number, t1: number, t: number): number {
  if (t >= t1) return v1;
  return v0 * (v1 / v0) ** ((t - t0) / (t1 - t0));
}

/** The note's frequency at t (seconds after the call). */
export function noteFrequencyAt(note: Note, t: number): number {
  if (!note.glide || t <= note.start) return note.frequency;
  return exponentialAt(note.frequency, note.glide.to, note.start, note.glide.by, t);
}

/**
 * The note's gain at t: its level set at the start (or 0 rising linearly to it
 * by `attackBy`), then an exponential ramp from there to `release.to`.
 */
export function noteGainAt(note: Note, t: number): number {
  if (t < note.start) return 0;
  const peakAt = note.attackBy ?? note.start;
  if (t < peakAt) return (note.level * (t - note.start)) / (peakAt - note.start);
  return exponentialAt(note.level, note.release.to, peakAt, note.release.by, t);
}

/** The notes mixed into one buffer that ends with the last note's stop. */
export function renderNotes(notes: readonly Note[], rate = SAMPLE_RATE): Float32Array {
  const end = Math.max(0, ...notes.map((note) => note.stop));
  const out = new Float32Array(Math.ceil(end * rate));
  for (const note of notes) addNote(out, note, rate);
  return out;
}

/**
 * Adds one note to out. The exponential ramps advance by one factor a
 * sample rather than a power each (the ramps' own functions above give the
 * first value of each): a chime renders in a few milliseconds.
 */
function addNote(out: Float32Array, note: Note, rate: number): void {
  const first = Math.ceil(note.start * rate);
  const last = Math.min(out.length, Math.ceil(note.stop * rate));
  const peakAt = note.attackBy ?? note.start;
  const { release, glide } = note;
  const fall = (release.to / note.level) ** (1 / ((release.by - peakAt) * rate));
  const rise = glide ? (glide.to / note.frequency) ** (1 / ((glide.by - note.start) * rate)) : 1;
  let gain = Number.NaN;
  let frequency = Number.NaN;
  let phase = 0;
  for (let i = first; i < last; i++) {
    const t = i / rate;
    let level: number;
    if (t < peakAt || t >= release.by) {
      level = noteGainAt(note, t);
    } else {
      gain = Number.isNaN(gain) ? noteGainAt(note, t) : gain * fall;
      level = gain;
    }
    out[i] += waveAt(note.wave, phase) * level;
    if (!glide || t >= glide.by) {
      frequency = glide ? glide.to : note.frequency;
    } else {
      frequency = Number.isNaN(frequency) ? noteFrequencyAt(note, t) : frequency * rise;
    }
    phase += frequency / rate;
    phase -= Math.floor(phase);
  }
}

/** A biquad's normalised coefficients: b0, b1, b2, a1, a2 (a0 divided out). */
export type Biquad = readonly [number, number, number, number, number];

function normalised(
  b0: number,
  b1: number,
  b2: number,
  a0: number,
  a1: number,
  a2: number,
): Biquad {
  return [b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0];
}

/** A lowpass filter as a BiquadFilterNode makes it, its Q in dB. */
export function lowpass(cutoff: number, qDb = DEFAULT_LOWPASS_Q_DB, rate = SAMPLE_RATE): Biquad {
  const w0 = (2 * Math.PI * cutoff) / rate;
  const alpha = Math.sin(w0) / (2 * 10 ** (qDb / 20));
  const cos = Math.cos(w0);
  return normalised((1 - cos) / 2, 1 - cos, (1 - cos) / 2, 1 + alpha, -2 * cos, 1 - alpha);
}

/** A bandpass filter as a BiquadFilterNode makes it (peak gain 1 at the centre). */
export function bandpass(centre: number, q: number, rate = SAMPLE_RATE): Biquad {
  const w0 = (2 * Math.PI * centre) / rate;
  const alpha = Math.sin(w0) / (2 * q);
  const cos = Math.cos(w0);
  return normalised(alpha, 0, -alpha, 1 + alpha, -2 * cos, 1 - alpha);
}

/** The filter's gain for a steady tone of the given frequency. */
export function biquadGain([b0, b1, b2, a1, a2]: Biquad, frequency: number, rate = SAMPLE_RATE) {
  const w = (2 * Math.PI * frequency) / rate;
  // |B(e^-jw)| / |A(e^-jw)|
  const re = (c0: number, c1: number, c2: number) => c0 + c1 * Math.cos(w) + c2 * Math.cos(2 * w);
  const im = (c1: number, c2: number) => -c1 * Math.sin(w) - c2 * Math.sin(2 * w);
  return Math.hypot(re(b0, b1, b2), im(b1, b2)) / Math.hypot(re(1, a1, a2), im(a1, a2));
}

/**
 * The input looped through the filter, as a looping source feeds a filter
 * node: one pass settles the filter, the second is the output, so the output
 * loops without a seam.
 */
export function filterLoop(input: Float32Array, [b0, b1, b2, a1, a2]: Biquad): Float32Array {
  const out = new Float32Array(input.length);
  let x1 = 0;
  let x2 = 0;
  let y1 = 0;
  let y2 = 0;
  for (let pass = 0; pass < 2; pass++) {
    for (let i = 0; i < input.length; i++) {
      const x = input[i];
      const y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      x2 = x1;
      x1 = x;
      y2 = y1;
      y1 = y;
      out[i] = y;
    }
  }
  return out;
}

/** One loop of an ambient bed at full volume: its noise low-passed, plus the fireplace's crackles. */
export function renderAmbient(mode: string, random: Random, rate = SAMPLE_RATE): Float32Array {
  const recipe = ambientRecipe(mode);
  const noise = new Float32Array(AMBIENT_SECONDS * rate);
  fillAmbientNoise(noise, recipe, random);
  const bed = filterLoop(noise, lowpass(recipe.cutoff, DEFAULT_LOWPASS_Q_DB, rate));
  if (recipe.crackles) {
    const crackles = new Float32Array(noise.length);
    fillCrackles(crackles, random);
    const band = filterLoop(crackles, bandpass(CRACKLE_BAND_HZ, CRACKLE_Q, rate));
    for (let i = 0; i < bed.length; i++) bed[i] += band[i];
  }
  return bed;
}

const BASE64_DIGITS = new TextEncoder().encode(
  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/",
);
const PAD = 61; // "="

/**
 * Samples as base64 of signed 16-bit little-endian values, each limited to
 * -1..1 first: how the host takes them. Written straight into the text's
 * bytes: a 3 s loop is some 400 KB of text, made without a string per chunk.
 */
export function encodePcm16(samples: Float32Array): string {
  const bytes = new Uint8Array(samples.length * 2);
  for (let i = 0; i < samples.length; i++) {
    const value = Math.round(Math.max(-1, Math.min(1, samples[i])) * 32767);
    bytes[2 * i] = value & 0xff;
    bytes[2 * i + 1] = (value >> 8) & 0xff;
  }
  const text = new Uint8Array(Math.ceil(bytes.length / 3) * 4);
  let at = 0;
  for (let i = 0; i < bytes.length; i += 3) {
    const left = bytes.length - i;
    const group =
      (bytes[i] << 16) | ((left > 1 ? bytes[i + 1] : 0) << 8) | (left > 2 ? bytes[i + 2] : 0);
    text[at++] = BASE64_DIGITS[group >> 18];
    text[at++] = BASE64_DIGITS[(group >> 12) & 63];
    text[at++] = left > 1 ? BASE64_DIGITS[(group >> 6) & 63] : PAD;
    text[at++] = left > 2 ? BASE64_DIGITS[group & 63] : PAD;
  }
  return new TextDecoder().decode(text);
}
