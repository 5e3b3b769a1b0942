// Every sound the page plays: chimes, chirps and the ambient focus sounds.
import { Feature } from "../lifecycle/feature";
import { onOffSetting } from "../settings/settings";
import {
  ambientRecipe,
  CHIME,
  chirpNotes,
  clampAmbientVolume,
  fillAmbientNoise,
  fillCrackles,
  PURGE_SWEEP,
  type AmbientMode,
  type ChirpKind,
  type Note,
  type Random,
} from "./sound-recipes";

export type { AmbientMode, ChirpKind } from "./sound-recipes";

/** The settings tab's sound switch; the engine is muted while it holds "off". */
export const SOUND_ENABLED = onOffSetting("pelko_sound_enabled", true);

/** Where the engine finds its audio context: the standard constructor, else the prefixed one. */
export interface AudioPlatform {
  AudioContext?: typeof AudioContext;
  webkitAudioContext?: typeof AudioContext;
}

const CRACKLE_BAND_HZ = 2100;
const CRACKLE_Q = 1.4;
const AMBIENT_SECONDS = 3;
/**
 * How long the context runs on once nothing plays. A running context renders
 * silence all the while: several points of a core for as long as the program
 * runs after its first sound.
 */
const QUIET_SUSPEND_MS = 3000;

/**
 * The page's synthesiser: every sound is made from oscillators and generated
 * noise when it plays. Failures of the audio platform are swallowed: a sound
 * that cannot play is simply not heard.
 */
export class SoundEngine extends Feature {
  private ctx: AudioContext | null = null;
  private ambientSource: AudioBufferSourceNode | null = null;
  private ambientCrackleSource: AudioBufferSourceNode | null = null;
  private ambientGain: GainNode | null = null;
  private isAmbientPlaying = false;
  private currentAmbientMode: string = "off";
  private currentAmbientVolume = 0.18;
  private isMuted = false;
  /** The context's time at which the last one-shot note played so far ends. */
  private notesEndAt = 0;
  private readonly quiet = this.ownTimeout();

  constructor(
    private readonly platform: AudioPlatform = window as unknown as AudioPlatform,
    private readonly random: Random = Math.random,
  ) {
    super();
    // Owned from the start: a sound played before `start` still stops with the engine.
    this.own(() => this.stopAmbientSound());
  }

  /** The context, made at the first sound; a suspended one is asked to resume without waiting. */
  getAudioContext(): AudioContext {
    if (!this.ctx) {
      const Context = this.platform.AudioContext ?? this.platform.webkitAudioContext;
      if (!Context) throw new Error("Web Audio is not available");
      this.ctx = new Context();
    }
    if (this.ctx.state === "suspended") this.ctx.resume().catch(() => {});
    return this.ctx;
  }

  setMuted(muted: boolean): void {
    this.isMuted = muted;
    if (muted && this.isAmbientPlaying) this.stopAmbientSound();
  }

  getIsMuted(): boolean {
    return this.isMuted;
  }

  playChime(): void {
    this.playNotes(CHIME);
  }

  playCuteChirp(kind: ChirpKind = "click"): void {
    this.playNotes(chirpNotes(kind));
  }

  playPurgeSound(): void {
    this.playNotes(PURGE_SWEEP);
  }

  private playNotes(notes: readonly Note[]): void {
    if (this.isMuted || notes.length === 0) return;
    try {
      const ctx = this.getAudioContext();
      const t0 = ctx.currentTime;
      for (const note of notes) {
        const osc = ctx.createOscillator();
        const gain = ctx.createGain();
        osc.type = note.wave;
        osc.frequency.setValueAtTime(note.frequency, t0 + note.start);
        if (note.glide)
          osc.frequency.exponentialRampToValueAtTime(note.glide.to, t0 + note.glide.by);
        if (note.attackBy === undefined) {
          gain.gain.setValueAtTime(note.level, t0 + note.start);
        } else {
          gain.gain.setValueAtTime(0, t0 + note.start);
          gain.gain.linearRampToValueAtTime(note.level, t0 + note.attackBy);
        }
        gain.gain.exponentialRampToValueAtTime(note.release.to, t0 + note.release.by);
        osc.connect(gain);
        gain.connect(ctx.destination);
        osc.start(t0 + note.start);
        osc.stop(t0 + note.stop);
        this.notesEndAt = Math.max(this.notesEndAt, t0 + note.stop);
      }
      this.suspendOnceQuiet(ctx);
    } catch {
      // No sound, no message.
    }
  }

  /** Starts one looping ambient bed; "off" stops it, and nothing happens while muted. */
  startAmbientSound(mode: AmbientMode | string = "rain", volume?: number): void {
    if (mode === "off") {
      this.stopAmbientSound();
      return;
    }
    if (this.isMuted) return;
    this.stopAmbientSound();
    const given = volume !== undefined && Number.isFinite(volume) ? volume : undefined;
    this.currentAmbientVolume = clampAmbientVolume(given ?? this.currentAmbientVolume);

    try {
      const ctx = this.getAudioContext();
      const recipe = ambientRecipe(mode);
      const gain = ctx.createGain();
      gain.gain.value = this.currentAmbientVolume;
      gain.connect(ctx.destination);

      const source = this.loopingSource(ctx, (data) => fillAmbientNoise(data, recipe, this.random));
      const lowpass = ctx.createBiquadFilter();
      lowpass.type = "lowpass";
      lowpass.frequency.value = recipe.cutoff;
      source.connect(lowpass);
      lowpass.connect(gain);

      let crackles: AudioBufferSourceNode | null = null;
      if (recipe.crackles) {
        crackles = this.loopingSource(ctx, (data) => fillCrackles(data, this.random));
        const bandpass = ctx.createBiquadFilter();
        bandpass.type = "bandpass";
        bandpass.frequency.value = CRACKLE_BAND_HZ;
        bandpass.Q.value = CRACKLE_Q;
        crackles.connect(bandpass);
        bandpass.connect(gain);
      }

      source.start();
      crackles?.start();
      this.ambientSource = source;
      this.ambientCrackleSource = crackles;
      this.ambientGain = gain;
      this.isAmbientPlaying = true;
      this.currentAmbientMode = mode;
    } catch {
      // Ambient sound stays stopped; the new volume is kept for the next start.
    }
  }

  private loopingSource(
    ctx: AudioContext,
    fill: (data: Float32Array) => void,
  ): AudioBufferSourceNode {
    const buffer = ctx.createBuffer(1, AMBIENT_SECONDS * ctx.sampleRate, ctx.sampleRate);
    fill(buffer.getChannelData(0));
    const source = ctx.createBufferSource();
    source.buffer = buffer;
    source.loop = true;
    return source;
  }

  /** Moves the ambient volume at once; with nothing playing it waits for the next start. */
  setAmbientVolume(volume: number): void {
    if (!Number.isFinite(volume)) return;
    this.currentAmbientVolume = clampAmbientVolume(volume);
    if (!this.ambientGain || !this.ctx) return;
    try {
      this.ambientGain.gain.setValueAtTime(this.currentAmbientVolume, this.ctx.currentTime);
    } catch {
      // The next start applies it.
    }
  }

  /** Suspends the context once its last note has ended, unless an ambient bed plays by then. */
  private suspendOnceQuiet(ctx: AudioContext): void {
    const left = Math.max(0, this.notesEndAt - ctx.currentTime);
    this.quiet.set(left * 1000 + QUIET_SUSPEND_MS, () => {
      if (this.isAmbientPlaying || ctx.state !== "running") return;
      ctx.suspend().catch(() => {});
    });
  }

  stopAmbientSound(): void {
    const wasPlaying = this.isAmbientPlaying;
    for (const source of [this.ambientSource, this.ambientCrackleSource]) {
      if (!source) continue;
      try {
        source.stop();
      } catch {
        // Already stopped or never started.
      }
      try {
        source.disconnect();
      } catch {
        // Nothing to undo.
      }
    }
    this.ambientSource = null;
    this.ambientCrackleSource = null;
    this.ambientGain = null;
    this.isAmbientPlaying = false;
    this.currentAmbientMode = "off";
    if (wasPlaying && this.ctx) this.suspendOnceQuiet(this.ctx);
  }

  getIsAmbientPlaying(): boolean {
    return this.isAmbientPlaying;
  }

  getAmbientMode(): string {
    return this.currentAmbientMode;
  }

  getAmbientVolume(): number {
    return this.currentAmbientVolume;
  }
}
