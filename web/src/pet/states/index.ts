// Every built-in animation state.
import { HeadphonesFocusState, IdleState, PeekState, TalkState, ThinkState } from "./calm";
import { DanceState, TypingState, WalkState } from "./motion";
import {
  AlertState,
  CuriousState,
  DraggedState,
  HappyState,
  LandingState,
  NotifyReactState,
} from "./reactions";
import { SleepState, WakeState } from "./rest";
import type { PetLaptop } from "../pose";
import type { PetAnimationState } from "./state";

export * from "./state";
export * from "./calm";
export * from "./motion";
export * from "./reactions";
export * from "./rest";

/** One fresh object per built-in state, in the order of the state names. */
export function createBuiltInStates(detectLaptop?: () => PetLaptop): PetAnimationState[] {
  return [
    new IdleState(),
    new WalkState(),
    new SleepState(),
    new WakeState(),
    new ThinkState(),
    new TalkState(),
    new HappyState(),
    new CuriousState(),
    new AlertState(),
    new DraggedState(),
    new LandingState(),
    new PeekState(),
    new NotifyReactState(),
    new DanceState(),
    new HeadphonesFocusState(),
    new TypingState(detectLaptop),
  ];
}
