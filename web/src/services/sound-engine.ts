// Every sound the page plays: chimes, chirps and the ambient focus sounds.
import type { AppBridge } from "../bridge/app-bridge";
import type { PcmClip } from "../bridge/records";
import { Feature } from "../lifecycle/feature";
import { onOffSetting } from "../settings/settings";
import { encodePcm16, renderAmbient, renderNotes, SAMPLE_RATE } from "./sound-render";
import {
  CHIME,
  chirpNotes,
  clampAmbientVolume,
  PURGE_SWEEP,
  type AmbientMode,
  type ChirpKind,
  type Note,
  type Random,
} from "./sound-recipes";

export type { AmbientMode, ChirpKind } from "./sound-recipes";

/** The settings tab's sound switch; the engine is muted while it holds "off". */
export const SOUND_ENABLED = onOffSetting("pelko_sound_enabled", true);

/** Where the engine's sounds are heard: the native host's player. */
export type SoundOutput = Pick<
  AppBridge,
  "isNativeHost" | "playSound" | "startSoundLoop" | "setSoundLoopVolume" | "stopSoundLoop"
>;

/**
 * The page's synthesiser: each sound is rendered to samples when it plays and
 * handed to the host, which plays it outside the web engine. Without the host
 * (a plain browser) the engine keeps its state but renders and plays
 * nothing; a sound the host cannot play is simply not heard.
 */
export class SoundEngine extends Feature {
  private isAmbientPlaying = false;
  private currentAmbientMode: string = "off";
  private currentAmbientVolume = 0.18;
  private isMuted = false;
  /**
   * Each one-shot as rendered the first time it played, by its notes: the
   * same every time, so it costs the page's thread (some 10 ms for the chime)
   * and its heap only once; all six together are some 460 KB of text.
   */
  private readonly oneShots = new Map<readonly Note[], PcmClip>();
  /** Counts ambient starts, so a late refusal only stops the loop it was about. */
  private ambientStarts = 0;

  constructor(
    private readonly output: SoundOutput,
    private readonly random: Random = Math.random,
  ) {
    super();
    // Owned from the start: a sound played before `start` still stops with the engine.
    this.own(() => this.stopAmbientSound());
  }

  /**
   * A loop the host still plays was started by a page before this one (the
   * page loaded again after its process ended): nothing could stop it now.
   */
  override start(): void {
    if (this.output.isNativeHost && !this.isAmbientPlaying) void this.output.stopSoundLoop();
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
    if (this.isMuted || notes.length === 0 || !this.output.isNativeHost) return;
    let clip = this.oneShots.get(notes);
    if (!clip) {
      clip = { rate: SAMPLE_RATE, samples: encodePcm16(renderNotes(notes)) };
      this.oneShots.set(notes, clip);
    }
    void this.output.playSound(clip);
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
    this.isAmbientPlaying = true;
    this.currentAmbientMode = mode;
    if (!this.output.isNativeHost) return;

    const start = ++this.ambientStarts;
    const clip = { rate: SAMPLE_RATE, samples: encodePcm16(renderAmbient(mode, this.random)) };
    void this.output.startSoundLoop(clip, this.currentAmbientVolume).then((started) => {
      // A refused start leaves ambient sound stopped, the new volume kept for the next.
      if (!started && start === this.ambientStarts && this.isAmbientPlaying) {
        this.isAmbientPlaying = false;
        this.currentAmbientMode = "off";
      }
    });
  }

  /** Moves the ambient volume at once; with nothing playing it waits for the next start. */
  setAmbientVolume(volume: number): void {
    if (!Number.isFinite(volume)) return;
    this.currentAmbientVolume = clampAmbientVolume(volume);
    if (this.isAmbientPlaying && this.output.isNativeHost)
      void this.output.setSoundLoopVolume(this.currentAmbientVolume);
  }

  stopAmbientSound(): void {
    if (this.isAmbientPlaying && this.output.isNativeHost) void this.output.stopSoundLoop();
    this.isAmbientPlaying = false;
    this.currentAmbientMode = "off";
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
