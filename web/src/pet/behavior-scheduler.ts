// Chooses what a pet does next when left alone, and how it reacts to typing, cards and the pointer.
import { Feature } from "../lifecycle/feature";
import { Timeouts } from "../lifecycle/timeouts";
import type { PetAnimController } from "./anim-controller";
import type { PetStateName } from "./states";

/** One row of a decision table: below `upTo` (of r), take `state` and decide again after `base + u × spread` ms. */
interface DecisionRow {
  upTo: number;
  state: PetStateName;
  baseMs: number;
  spreadMs: number;
}

/** The free pet also walks; the island pet never does. */
export const FREE_DECISIONS: readonly DecisionRow[] = [
  { upTo: 0.4, state: "idle", baseMs: 4000, spreadMs: 4000 },
  { upTo: 0.7, state: "walk", baseMs: 2500, spreadMs: 2500 },
  { upTo: 0.85, state: "curious", baseMs: 2000, spreadMs: 2000 },
  { upTo: Infinity, state: "happy", baseMs: 1800, spreadMs: 1500 },
];

export const ISLAND_DECISIONS: readonly DecisionRow[] = [
  { upTo: 0.65, state: "idle", baseMs: 5000, spreadMs: 5000 },
  { upTo: 0.85, state: "curious", baseMs: 2500, spreadMs: 2500 },
  { upTo: Infinity, state: "think", baseMs: 3000, spreadMs: 2000 },
];

/** States that music does not turn into a dance. */
const MUSIC_LEAVES: ReadonlySet<string> = new Set([
  "dance",
  "dragged",
  "landing",
  "alert",
  "happy",
]);
/** States that inactivity never turns into sleep. */
const NEVER_FALLS_ASLEEP: ReadonlySet<string> = new Set([
  "sleep",
  "dragged",
  "headphones-focus",
  "typing",
]);
/** No random decision interrupts these. */
const NO_DECISION_DURING: ReadonlySet<string> = new Set([
  "sleep",
  "dragged",
  "wake",
  "headphones-focus",
  "typing",
]);

const FIRST_DECISION_MS = 4000;
const SLEEP_TIMEOUT_MS = 35_000;
const TYPING_HOLD_MS = 1600;
const AFTER_TYPING_DECISION_MS = 3000;
const AFTER_MUSIC_DECISION_MS = 4000;
/** How often a page waiting on a held-back decision checks again, seconds. */
const DUE_POLL_S = 0.25;
const NOTIFICATION_RETURN_MS = 1500;
const WAKE_TO_IDLE_MS = 2200;

/** What the scheduler drives: the pet's current state and state changes. */
export type ScheduledPet = Pick<PetAnimController, "getStateName" | "setState">;

export interface BehaviorSchedulerOptions {
  /** Milliseconds since the epoch. */
  now?: () => number;
  /** Uniform in [0, 1). */
  random?: () => number;
}

/**
 * What a pet does when nobody tells it anything: random idle-time states,
 * sleep after 35 s without activity, waking on pointer movement, typing
 * along, dancing to music and turning to notifications.
 */
export class BehaviorScheduler extends Feature {
  isEnabled = true;
  lastActivityTime: number;
  readonly sleepTimeoutMs = SLEEP_TIMEOUT_MS;
  nextDecisionTime: number;
  isNotificationActive = false;
  stateBeforeNotification: PetStateName | null = null;
  isMusicPlaying = false;

  private readonly table: readonly DecisionRow[];
  private readonly now: () => number;
  private readonly random: () => number;
  private readonly typingReset = this.ownTimeout();
  private readonly notificationReturn = this.ownTimeout();
  /** The wakes still to come; several may overlap. */
  private readonly wakes = new Timeouts();

  constructor(
    readonly controller: ScheduledPet,
    readonly isFreeMode = false,
    options: BehaviorSchedulerOptions = {},
  ) {
    super();
    this.own(() => this.wakes.clear());
    this.now = options.now ?? Date.now;
    this.random = options.random ?? Math.random;
    this.table = isFreeMode ? FREE_DECISIONS : ISLAND_DECISIONS;
    const created = this.now();
    this.lastActivityTime = created;
    this.nextDecisionTime = created + FIRST_DECISION_MS;
  }

  setEnabled(enabled: boolean): void {
    this.isEnabled = enabled;
  }

  /** Once per frame, only for the pet that is shown. */
  update(): void {
    if (!this.isEnabled || this.isNotificationActive) return;
    const state = this.state();
    const now = this.now();
    if (this.isMusicPlaying) {
      this.lastActivityTime = now;
      if (!MUSIC_LEAVES.has(state)) this.controller.setState("dance", 0.25);
      return;
    }
    if (now - this.lastActivityTime > this.sleepTimeoutMs && !NEVER_FALLS_ASLEEP.has(state)) {
      this.controller.setState("sleep", 0.6);
      return;
    }
    if (NO_DECISION_DURING.has(state)) return;
    if (now >= this.nextDecisionTime) this.makeDecision();
  }

  /**
   * Seconds until `update` has something to do: the next decision or the fall
   * asleep, whichever comes first. Once that time has passed but the pet's
   * state holds the decision back, a quarter second, so a waiting page polls
   * slowly instead of every frame.
   */
  secondsUntilDue(): number {
    if (!this.isEnabled || this.isNotificationActive) return Infinity;
    if (this.isMusicPlaying) return DUE_POLL_S;
    const due = Math.min(this.nextDecisionTime, this.lastActivityTime + this.sleepTimeoutMs);
    const wait = (due - this.now()) / 1000;
    return wait > 0 ? wait : DUE_POLL_S;
  }

  makeDecision(): void {
    const r = this.random();
    const row = this.table.find((entry) => r < entry.upTo) ?? this.table[this.table.length - 1];
    this.controller.setState(row.state);
    this.scheduleNextDecision(row.baseMs + this.random() * row.spreadMs);
  }

  scheduleNextDecision(delayMs: number): void {
    this.nextDecisionTime = this.now() + delayMs;
  }

  setMusicPlaying(playing: boolean): void {
    const wasPlaying = this.isMusicPlaying;
    this.isMusicPlaying = playing;
    const state = this.state();
    if (playing) {
      this.lastActivityTime = this.now();
      if (state !== "dragged" && state !== "alert") this.controller.setState("dance", 0.25);
    } else if (wasPlaying && state === "dance") {
      this.controller.setState("idle", 0.3);
      this.scheduleNextDecision(AFTER_MUSIC_DECISION_MS);
    }
  }

  onTypingPulse(): void {
    // A card on show keeps the pet's attention, and the pulse is not activity either.
    if (this.isNotificationActive) return;
    this.lastActivityTime = this.now();
    const state = this.state();
    if (state === "dragged") return;
    if (state !== "typing") this.controller.setState("typing", 0.15);
    this.typingReset.set(TYPING_HOLD_MS, () => {
      if (this.state() !== "typing") return;
      if (this.isMusicPlaying) {
        this.controller.setState("dance", 0.25);
      } else {
        this.controller.setState("idle", 0.3);
        this.scheduleNextDecision(AFTER_TYPING_DECISION_MS);
      }
    });
  }

  onNotificationAppeared(focusMode = false): void {
    this.notificationReturn.cancel();
    const state = this.state();
    this.stateBeforeNotification = state === "sleep" || state === "wake" ? "sleep" : state;
    this.isNotificationActive = true;
    this.lastActivityTime = this.now();
    this.controller.setState(focusMode ? "idle" : "alert");
  }

  onNotificationDismissed(): void {
    this.isNotificationActive = false;
    this.lastActivityTime = this.now();
    this.notificationReturn.set(NOTIFICATION_RETURN_MS, () => {
      if (this.isMusicPlaying) this.controller.setState("dance", 0.25);
      else if (this.stateBeforeNotification === "sleep") this.controller.setState("sleep", 0.6);
      else this.controller.setState("idle");
      this.stateBeforeNotification = null;
    });
  }

  /** Pointer movement: counts as activity and wakes a sleeping pet. */
  notifyUserActivity(): void {
    this.lastActivityTime = this.now();
    if (this.state() !== "sleep" || !this.isEnabled || this.isNotificationActive) return;
    this.controller.setState("wake");
    this.wakes.after(WAKE_TO_IDLE_MS, () => {
      if (this.state() === "wake") this.controller.setState("idle");
    });
  }

  private state(): PetStateName {
    return this.controller.getStateName();
  }
}
