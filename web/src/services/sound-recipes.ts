// The numbers of every sound the page makes, as plain data and pure
// functions: what the sound engine schedules and fills its buffers with.

export type ChirpKind = "click" | "purr" | "happy" | "level-up";
export type AmbientMode = "off" | "rain" | "fireplace" | "brown-noise" | "white-noise";

/**
 * One oscillator note. Times are seconds after the call's start. The gain
 * starts at `level` (or at 0 with a linear `attack` to `level`), then falls
 * exponentially to `release.to`.
 */
export interface Note {
  wave: OscillatorType;
  frequency: number;
  start: number;
  /** An exponential pitch glide. */
  glide?: { to: number; by: number };
  level: number;
  attackBy?: number;
  release: { to: number; by: number };
  stop: number;
}

function chimeNote(frequency: number, start: number): Note {
  return {
    wave: "sine",
    frequency,
    start,
    level: 0.2,
    attackBy: start + 0.04,
    release: { to: 0.0001, by: start + 1.2 },
    stop: start + 1.3,
  };
}

/** Two rising notes: timers, reminders, the hourly chime. */
export const CHIME: readonly Note[] = [chimeNote(587.33, 0), chimeNote(880, 0.18)];

/** The purge button's rising sweep. */
export const PURGE_SWEEP: readonly Note[] = [
  {
    wave: "triangle",
    frequency: 300,
    start: 0,
    glide: { to: 1400, by: 0.25 },
    level: 0.12,
    release: { to: 0.001, by: 0.3 },
    stop: 0.32,
  },
];

// Effects start at full level: only the chime has an attack.
function steady(
  wave: OscillatorType,
  frequency: number,
  start: number,
  level: number,
  releaseTo: number,
  releaseBy: number,
  stopAfter: number,
): Note {
  return {
    wave,
    frequency,
    start,
    level,
    release: { to: releaseTo, by: start + releaseBy },
    stop: start + stopAfter,
  };
}

const CHIRPS: Record<ChirpKind, readonly Note[]> = {
  click: [{ ...steady("sine", 520, 0, 0.08, 0.001, 0.07, 0.08), glide: { to: 880, by: 0.06 } }],
  purr: [{ ...steady("triangle", 220, 0, 0.09, 0.001, 0.2, 0.22), glide: { to: 320, by: 0.14 } }],
  happy: [659.25, 783.99, 987.77].map((f, i) => steady("sine", f, i * 0.07, 0.12, 0.001, 0.15, 0.16)),
  "level-up": [
    steady("sine", 523.25, 0, 0.15, 0.0001, 0.2, 0.25),
    steady("sine", 659.25, 0.09, 0.15, 0.0001, 0.2, 0.25),
    steady("sine", 783.99, 0.18, 0.15, 0.0001, 0.2, 0.25),
    steady("triangle", 1046.5, 0.27, 0.15, 0.0001, 0.6, 0.65),
  ],
}; // prettier-ignore

/** The notes of one effect; a name that is no effect has none. */
export function chirpNotes(kind: string): readonly Note[] {
  return Object.hasOwn(CHIRPS, kind) ? CHIRPS[kind as ChirpKind] : [];
}

/** How one ambient mode's noise is made and filtered. */
export interface AmbientRecipe {
  /** Weight of each new white-noise draw in the running value. */
  k: number;
  /** Output gain of the running value. */
  g: number;
  /** Chance per frame of a rain drop added to that frame only. */
  dropChance: number;
  /** Low-pass cutoff, Hz. */
  cutoff: number;
  crackles: boolean;
}

/** A mode outside the list plays the white-noise recipe. */
export function ambientRecipe(mode: string): AmbientRecipe {
  switch (mode) {
    case "rain":
      return { k: 0.03, g: 3.1, dropChance: 0.0008, cutoff: 920, crackles: false };
    case "fireplace":
      return { k: 0.015, g: 3.6, dropChance: 0, cutoff: 300, crackles: true };
    case "brown-noise":
      return { k: 0.018, g: 4, dropChance: 0, cutoff: 420, crackles: false };
    default:
      return { k: 0.09, g: 1.9, dropChance: 0, cutoff: 1550, crackles: false };
  }
}

/** A uniform draw from [0, 1), like Math.random. */
export type Random = () => number;

const uniform = (random: Random, low: number, high: number) => low + (high - low) * random();

/** Integrated white noise: v = (v + k·x) / (1 + k), written as v·g, plus the rain's drops. */
export function fillAmbientNoise(data: Float32Array, recipe: AmbientRecipe, random: Random): void {
  const { k, g, dropChance } = recipe;
  let v = 0;
  for (let i = 0; i < data.length; i++) {
    v = (v + k * uniform(random, -1, 1)) / (1 + k);
    let sample = v * g;
    if (dropChance > 0 && random() < dropChance) sample += uniform(random, -0.175, 0.175);
    data[i] = sample;
  }
}

export const CRACKLE_CHANCE = 0.00035;
export const CRACKLE_MAX_FRAMES = 28;

/**
 * The fireplace's crackles: silence with short bursts of noise that fade out
 * linearly; a burst starting inside an earlier one overwrites its rest.
 */
export function fillCrackles(data: Float32Array, random: Random): void {
  data.fill(0);
  for (let a = 0; a < data.length; a++) {
    if (random() >= CRACKLE_CHANCE) continue;
    const amplitude = uniform(random, 0.25, 0.8);
    const length = Math.min(CRACKLE_MAX_FRAMES, data.length - a);
    for (let n = 0; n < length; n++) {
      data[a + n] = uniform(random, -1, 1) * amplitude * (1 - n / length);
    }
  }
}

/** Ambient volumes stay within 0.01..0.4. */
export function clampAmbientVolume(volume: number): number {
  return Math.min(0.4, Math.max(0.01, volume));
}
