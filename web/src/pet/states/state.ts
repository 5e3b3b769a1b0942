// What an animation state is, the names of the built-in ones and what they may read each frame.
import type { PetPose } from "../pose";

export const PET_STATE_NAMES = [
  "idle",
  "walk",
  "sleep",
  "wake",
  "think",
  "talk",
  "happy",
  "curious",
  "alert",
  "dragged",
  "landing",
  "peek",
  "notify-react",
  "dance",
  "headphones-focus",
  "typing",
] as const;

export type PetStateName = (typeof PET_STATE_NAMES)[number];

export function isPetStateName(name: unknown): name is PetStateName {
  return (PET_STATE_NAMES as readonly unknown[]).includes(name);
}

/** Inputs a state may read besides time; rebuilt by the controller every frame. */
export interface PetAnimContext {
  /** Where the pet should look, each -1..1. */
  cursorNormX: number;
  cursorNormY: number;
  /** Drag speed in CSS px per second. */
  dragVelocityX: number;
  dragVelocityY: number;
  /** Landing speed in CSS px per second. */
  impactVelocity: number;
}

export interface PetAnimationState {
  readonly name: PetStateName;
  /** Seconds on the page clock when the state was entered. */
  startTime: number;
  enter(now: number): void;
  update(now: number, dt: number, context: PetAnimContext): PetPose;
  exit(): void;
}

/** A state whose pose is a function of the seconds since it was entered. */
export abstract class TimedPetState implements PetAnimationState {
  abstract readonly name: PetStateName;
  startTime = 0;

  enter(now: number): void {
    this.startTime = now;
  }

  update(now: number, _dt: number, context: PetAnimContext): PetPose {
    return this.poseAt(now - this.startTime, context);
  }

  exit(): void {}

  protected abstract poseAt(seconds: number, context: PetAnimContext): PetPose;
}

export function clamp(value: number, min: number, max: number): number {
  return Math.min(max, Math.max(min, value));
}
