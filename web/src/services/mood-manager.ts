// The pet's mood: follows activity, music and notifications, and asks for animation states.
import type { Bus } from "../bus/event-bus";
import type { PetRequestEvents } from "../app/pet-request-events";
import type { MusicViewsEvents } from "../island/views/music-events";
import type { IslandEvents } from "../island/island-events";
import type { GamificationEvents } from "./gamification-manager";
import { Feature } from "../lifecycle/feature";
import { Timeouts, everyMs } from "../lifecycle/timeouts";
import type { PetStateName } from "../pet";
import { trueFalseSetting, type SettingsStore } from "../settings/settings";

export type PetMood = "calm" | "cheerful" | "curious" | "sleepy" | "proud" | "focused" | "worried";

/** The animation state each mood asks for; any other mood asks for "idle". */
const MOOD_STATES: Record<PetMood, PetStateName> = {
  calm: "idle",
  cheerful: "happy",
  sleepy: "sleep",
  curious: "curious",
  focused: "headphones-focus",
  worried: "alert",
  proud: "dance",
};

export function stateOfMood(mood: string): PetStateName {
  return Object.prototype.hasOwnProperty.call(MOOD_STATES, mood)
    ? MOOD_STATES[mood as PetMood]
    : "idle";
}

/** The settings tab's mood-reactions switch. */
export const moodEnabledSetting = trueFalseSetting("pelko_mood_enabled", true);
/** Quiet mode: the island's read-outs and captured notifications stay silent. */
export const quietModeSetting = trueFalseSetting("pelko_quiet_mode", false);

export interface MoodState {
  mood: PetMood | string;
  reason: string;
  updatedAt: number;
}

export interface MoodClock {
  /** Milliseconds since the epoch. */
  now?: () => number;
}

const HOP_COOLDOWN_MS = 25_000;
const HOP_LENGTH_MS = 3_200;
const WAKE_TO_IDLE_MS = 1_800;
const IDLE_CHECK_MS = 30_000;
const SLEEPY_AFTER_MS = 600_000;

/**
 * The pet's mood: a feeling with its reason, turned into animation requests
 * on the bus. Music, notifications and experience gains count as activity;
 * ten minutes without any make the pet sleepy. Also keeps the mood-reactions
 * and quiet-mode switches.
 */
export class MoodManager extends Feature {
  currentMood: PetMood | string = "calm";
  lastReason = "Initialized in calm state";
  lastUpdated = 0;
  lastActiveTimestamp = 0;
  lastHappyHopTimestamp = 0;
  isMusicPlaying = false;

  private moodEnabled = true;
  private quietMode = false;
  private readonly now: () => number;
  /** The hop's return and the wake-to-idle request; each checks the mood when it fires. */
  private readonly timeouts = new Timeouts();

  constructor(
    readonly bus: Bus<PetRequestEvents & MusicViewsEvents & IslandEvents & GamificationEvents>,
    readonly settings: SettingsStore,
    clock: MoodClock = {},
  ) {
    super();
    this.now = clock.now ?? Date.now;
  }

  override start(): void {
    const now = this.now();
    this.lastUpdated = now;
    this.lastActiveTimestamp = now;
    this.moodEnabled = this.settings.get(moodEnabledSetting);
    this.quietMode = this.settings.get(quietModeSetting);
    const { bus } = this;
    this.own(bus.on("music:ambient-update", (state) => this.onMusic(state?.is_playing === true)));
    this.own(
      bus.on("island:notification-appeared", () => {
        this.recordActivity();
        this.setMood("curious", "Notification arrived");
      }),
    );
    this.own(
      bus.on("gamification:xp-gained", () => {
        this.recordActivity();
        this.triggerHappyHop("XP earned");
      }),
    );
    this.own(everyMs(IDLE_CHECK_MS, () => this.checkIdle()));
    this.own(() => this.timeouts.clear());
  }

  isMoodEnabled(): boolean {
    return this.moodEnabled;
  }

  setMoodEnabled(enabled: boolean): void {
    this.moodEnabled = enabled;
    this.settings.set(moodEnabledSetting, enabled);
    // Recorded as calm, but no state is asked for: the reactions are off.
    if (!enabled) this.setMood("calm", "Mood system disabled by user", true);
  }

  isQuietMode(): boolean {
    return this.quietMode;
  }

  setQuietMode(on: boolean): void {
    this.quietMode = on;
    this.settings.set(quietModeSetting, on);
  }

  getMoodState(): MoodState {
    return { mood: this.currentMood, reason: this.lastReason, updatedAt: this.lastUpdated };
  }

  /** Sets the mood and asks for its state again, even when the mood stays the same. */
  setMood(mood: PetMood | string, reason: string, force = false): void {
    if (!this.moodEnabled && !force) return;
    this.currentMood = mood;
    this.lastReason = reason;
    this.lastUpdated = this.now();
    this.applyMoodAnimation(mood);
  }

  applyMoodAnimation(mood: PetMood | string): void {
    if (!this.moodEnabled) return;
    this.requestState(stateOfMood(mood));
  }

  /** A hop for joy, at most one per 25 s, back to calm 3.2 s later. */
  triggerHappyHop(reason = "Happy reaction"): void {
    if (!this.moodEnabled) return;
    const now = this.now();
    if (now - this.lastHappyHopTimestamp < HOP_COOLDOWN_MS) return;
    this.lastHappyHopTimestamp = now;
    this.setMood("cheerful", reason);
    this.timeouts.after(HOP_LENGTH_MS, () => {
      if (this.currentMood === "cheerful") this.setMood("calm", "Returned to calm idle state");
    });
  }

  recordActivity(): void {
    const wasSleepy = this.currentMood === "sleepy";
    this.lastActiveTimestamp = this.now();
    if (!wasSleepy) return;
    this.setMood("calm", "User returned from idle");
    this.requestState("wake");
    this.timeouts.after(WAKE_TO_IDLE_MS, () => {
      if (this.currentMood === "calm") this.requestState("idle");
    });
  }

  private onMusic(playing: boolean): void {
    const wasPlaying = this.isMusicPlaying;
    this.isMusicPlaying = playing;
    // Music counts until it stops: the ten quiet minutes start then, not at
    // the last track change.
    if (playing || wasPlaying) this.lastActiveTimestamp = this.now();
    if (playing) {
      this.setMood("proud", "Dancing to music");
    } else if (this.currentMood === "proud" || this.currentMood === "cheerful") {
      this.setMood("calm", "Music paused");
    }
  }

  private checkIdle(): void {
    if (!this.moodEnabled || this.isMusicPlaying) return;
    const idleFor = this.now() - this.lastActiveTimestamp;
    if (idleFor > SLEEPY_AFTER_MS && this.currentMood !== "sleepy") {
      this.setMood("sleepy", "Idle for 10+ minutes");
    }
  }

  private requestState(state: PetStateName): void {
    this.bus.emit("pet:action", { type: "state", payload: state });
  }
}
