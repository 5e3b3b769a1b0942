// The pet's public parts, gathered for the rest of the page.
export { PetRenderer, FLOATING_CLASS } from "./renderer";
export { PetPainter, REDRAW_EPSILON_PX } from "./pet-painter";
export {
  PET_ACCESSORIES,
  isPetAccessory,
  createDefaultPose,
  type PetAccessory,
  type PetEyeType,
  type PetLaptop,
  type PetMouthType,
  type PetPose,
} from "./pose";
export { Spring, SpringPresets, type SpringConfig, type SpringPresetName } from "./spring";
export { detectPlatform, isMacPlatform, type PetPlatform } from "./platform";
export { blendPoses } from "./blend";
export {
  PetAnimController,
  type PetAnimControllerOptions,
  type PetReaction,
} from "./anim-controller";
export {
  PET_STATE_NAMES,
  isPetStateName,
  createBuiltInStates,
  TimedPetState,
  type PetAnimationState,
  type PetAnimContext,
  type PetStateName,
} from "./states";
export {
  BehaviorScheduler,
  FREE_DECISIONS,
  ISLAND_DECISIONS,
  type BehaviorSchedulerOptions,
  type ScheduledPet,
} from "./behavior-scheduler";
