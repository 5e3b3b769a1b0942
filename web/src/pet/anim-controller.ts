// Drives one pet's animation: states, blends, springs, reactions and where the pet looks.
import { blendPoses } from "./blend";
import { FLOATING_ACCESSORIES, floatBobOffset } from "./float-bob";
import type { PetAccessory, PetLaptop, PetPose } from "./pose";
import { Spring, SpringPresets } from "./spring";
import { createBuiltInStates } from "./states";
import {
  clamp,
  type PetAnimationState,
  type PetAnimContext,
  type PetStateName,
} from "./states/state";

export type PetReaction = "happy" | "alert" | "curious" | "think";

export interface PetAnimControllerOptions {
  /** Monotonic clock in seconds; the frame timestamps must share its origin. */
  clock?: () => number;
  /** Uniform in [0, 1). */
  random?: () => number;
  /** Decides the typing laptop when typing starts. */
  detectLaptop?: () => PetLaptop;
}

const DEFAULT_BLEND = 0.26;
const MIN_BLEND = 0.05;
const BLINK_CLOSED = 0.14;
const DOUBLE_BLINK_OPEN = 0.22;
const DOUBLE_BLINK_END = 0.36;
const DOUBLE_BLINK_CHANCE = 0.28;
const TWITCH_LENGTH = 0.22;
const TWITCH_AMPLITUDE = 7;

const REACTION_STATES: ReadonlySet<string> = new Set<PetReaction>([
  "happy",
  "alert",
  "curious",
  "think",
]);

function performanceSeconds(): number {
  return performance.now() / 1000;
}

/** The springs step at most this long at a time, seconds: one frame at 60 Hz. */
const SPRING_STEP_S = 1 / 60;
/** The longest gap the springs catch up on, seconds: the longest the frame loop sleeps. */
const MAX_SPRING_CATCH_UP_S = 0.25;

/** Turns frame time into poses: state blends, trailing ears and tail, blinks. */
export class PetAnimController {
  readonly states = new Map<string, PetAnimationState>();
  currentState: PetAnimationState;
  previousState: PetAnimationState | null = null;
  transitionStartTime = 0;
  transitionDuration = 0;
  isTransitioning = false;

  readonly earSpringLeft = new Spring(0, SpringPresets.bouncy);
  readonly earSpringRight = new Spring(0, SpringPresets.bouncy);
  readonly tailSpring = new Spring(0, SpringPresets.bouncy);

  nextBlinkTime = 2;
  isBlinking = false;
  blinkStartTime = 0;
  isDoubleBlink = false;

  nextEarTwitchTime = 4.5;
  isEarTwitching = false;
  earTwitchStartTime = 0;

  cursorNormX = 0;
  cursorNormY = 0;
  /** The overlay shown and since when, seconds. */
  private floatingAccessory: PetAccessory | null = null;
  private floatingSince = 0;
  /** Page time of the last pose, seconds; null before the first. */
  private lastUpdateTime: number | null = null;
  dragVelocityX = 0;
  dragVelocityY = 0;
  impactVelocity = 0;

  forcedAccessory: PetAccessory | null = null;

  /** Told when a request changed what the next poses will be (the frame loop may be asleep). */
  onChange: () => void = () => {};

  private readonly clock: () => number;
  private readonly random: () => number;

  constructor(options: PetAnimControllerOptions = {}) {
    this.clock = options.clock ?? performanceSeconds;
    this.random = options.random ?? Math.random;
    for (const state of createBuiltInStates(options.detectLaptop)) this.registerState(state);
    this.currentState = this.states.get("idle")!;
    this.currentState.enter(0);
  }

  registerState(state: PetAnimationState): void {
    this.states.set(state.name, state);
  }

  getStateName(): PetStateName {
    return this.currentState.name;
  }

  /**
   * Requested state names come from the bus and the scripting object, so any
   * text is accepted and unknown names are refused. Asking for the current
   * state never restarts it.
   */
  setState(name: string, blend: number = DEFAULT_BLEND): boolean {
    const next = this.states.get(name);
    if (!next || next === this.currentState) return false;
    const now = this.clock();
    // A change during a blend drops the older state: the new blend starts
    // from the state that had just become current.
    if (this.previousState && this.previousState !== next) this.previousState.exit();
    this.previousState = this.currentState;
    this.currentState = next;
    next.enter(now);
    this.transitionStartTime = now;
    this.transitionDuration = Math.max(MIN_BLEND, blend);
    this.isTransitioning = true;
    this.onChange();
    return true;
  }

  react(kind: string): boolean {
    return this.setState(REACTION_STATES.has(kind) ? kind : "idle");
  }

  lookAt(x: number, y: number): void {
    this.cursorNormX = clamp(x, -1, 1);
    this.cursorNormY = clamp(y, -1, 1);
    this.onChange();
  }

  /** "none" and null both take the worn item off. */
  setAccessory(name: PetAccessory | null): void {
    this.forcedAccessory = name;
    this.onChange();
  }

  /**
   * Seconds from `now` until a blink or an ear twitch must be drawn, for a
   * frame whose eyes are `eyeType`: 0 while one runs or a blend does. A
   * blink waits for normal eyes, so with other eyes only the twitch counts.
   */
  secondsUntilMicroAnimation(now: number, eyeType: string): number {
    if (this.isTransitioning || this.isBlinking || this.isEarTwitching) return 0;
    const twitch = this.nextEarTwitchTime - now;
    if (eyeType !== "normal") return Math.max(0, twitch);
    return Math.max(0, Math.min(twitch, this.nextBlinkTime - now));
  }

  update(now: number, dt: number): PetPose {
    const context: PetAnimContext = {
      cursorNormX: this.cursorNormX,
      cursorNormY: this.cursorNormY,
      dragVelocityX: this.dragVelocityX,
      dragVelocityY: this.dragVelocityY,
      impactVelocity: this.impactVelocity,
    };
    const target = this.currentState.update(now, dt, context);
    let pose = target;
    if (this.isTransitioning && this.previousState) {
      const p = Math.min(1, (now - this.transitionStartTime) / this.transitionDuration);
      // Cosine ease, written with sin((0.5 - p)π) for cos(pπ) so that the
      // weight is exactly 0.5 at half time and the drawings switch right there.
      const k = 0.5 - 0.5 * Math.sin((0.5 - p) * Math.PI);
      pose = blendPoses(this.previousState.update(now, dt, context), target, k);
      if (p >= 1) {
        this.isTransitioning = false;
        this.previousState.exit();
        this.previousState = null;
      }
    }

    // A loop that slept on a timer hands over a frame time cut short; the
    // springs catch up on the whole gap in frame-sized steps, so a pet at rest
    // trails its ears as it does at sixty frames a second.
    const gap = this.lastUpdateTime === null ? dt : now - this.lastUpdateTime;
    this.lastUpdateTime = now;
    const springTime = Math.min(MAX_SPRING_CATCH_UP_S, Math.max(0, gap));
    const springSteps = Math.max(1, Math.ceil(springTime / SPRING_STEP_S - 1e-9));
    const springDt = springTime / springSteps;
    pose.leftEarRotate = this.followSpring(
      this.earSpringLeft,
      pose.leftEarRotate,
      springDt,
      springSteps,
    );
    pose.rightEarRotate = this.followSpring(
      this.earSpringRight,
      pose.rightEarRotate,
      springDt,
      springSteps,
    );
    pose.tailRotate = this.followSpring(this.tailSpring, pose.tailRotate, springDt, springSteps);

    this.applyMicroAnimations(pose, now);

    // Only the typing laptop wins over a worn item.
    if (
      this.forcedAccessory &&
      this.forcedAccessory !== "none" &&
      this.currentState.name !== "typing"
    ) {
      pose.accessory = this.forcedAccessory;
    }
    this.applyFloatBob(pose, now);
    return pose;
  }

  applyMicroAnimations(pose: PetPose, now: number): void {
    this.applyBlink(pose, now);
    this.applyEarTwitch(pose, now);
  }

  blendPoses(from: PetPose, to: PetPose, k: number): PetPose {
    return blendPoses(from, to, k);
  }

  // Over several steps the target moves there in a straight line, as it did
  // from frame to frame.
  // An overlay floats from the moment it shows; drawn from the frame loop, it
  // is drawn only when it moved far enough to see, not sixty times a second.
  private applyFloatBob(pose: PetPose, now: number): void {
    if (!FLOATING_ACCESSORIES.has(pose.accessory)) {
      this.floatingAccessory = null;
      pose.overlayOffsetY = 0;
      return;
    }
    if (this.floatingAccessory !== pose.accessory) {
      this.floatingAccessory = pose.accessory;
      this.floatingSince = now;
    }
    pose.overlayOffsetY = floatBobOffset(now - this.floatingSince);
  }

  private followSpring(spring: Spring, target: number, dt: number, steps: number): number {
    const from = spring.target;
    for (let i = 1; i <= steps; i++) {
      spring.setTarget(from + ((target - from) * i) / steps);
      spring.update(dt);
    }
    return spring.value;
  }

  // Eyes that are already closed, squinting or wide open are left alone; a
  // blink that falls due meanwhile starts on the first frame with normal eyes.
  private applyBlink(pose: PetPose, now: number): void {
    if (pose.eyeType !== "normal") return;
    if (!this.isBlinking && now >= this.nextBlinkTime) {
      this.isBlinking = true;
      this.blinkStartTime = now;
      this.isDoubleBlink = this.random() < DOUBLE_BLINK_CHANCE;
    }
    if (!this.isBlinking) return;
    const e = now - this.blinkStartTime;
    const end = this.isDoubleBlink ? DOUBLE_BLINK_END : BLINK_CLOSED;
    if (e >= end) {
      this.isBlinking = false;
      this.nextBlinkTime = now + 2.5 + this.random() * 3.5;
      return;
    }
    const closed = e < BLINK_CLOSED || (this.isDoubleBlink && e >= DOUBLE_BLINK_OPEN);
    if (closed) pose.eyeType = "sleep";
  }

  // Added after the springs so the twitch stays crisp.
  private applyEarTwitch(pose: PetPose, now: number): void {
    if (!this.isEarTwitching && now >= this.nextEarTwitchTime) {
      this.isEarTwitching = true;
      this.earTwitchStartTime = now;
    }
    if (!this.isEarTwitching) return;
    const e = now - this.earTwitchStartTime;
    if (e < TWITCH_LENGTH) {
      const a = TWITCH_AMPLITUDE * Math.sin((e / TWITCH_LENGTH) * 4 * Math.PI);
      pose.leftEarRotate += a;
      pose.leftEarFold += Math.abs(a) * 0.5;
    } else {
      this.isEarTwitching = false;
      this.nextEarTwitchTime = now + 4 + this.random() * 6;
    }
  }
}
