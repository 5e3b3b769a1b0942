// A pet's pose: what each part of the figure shows and where, and the accessories it may wear.
/** Eye drawings the figure carries; any other value hides both eyes. */
export type PetEyeType = "normal" | "happy" | "sleep" | "alert";

/** Mouth drawings the figure carries; any other value hides the mouth. */
export type PetMouthType = "smile" | "open" | "o" | "sleep" | "flat";

/** What the pet wears or shows above its head; the figure draws at most one. */
export const PET_ACCESSORIES = [
  "none",
  "glasses",
  "coffee_cup",
  "winter_hat",
  "headphones",
  "detective_hat",
  "wizard_hat",
  "golden_crown",
  "sunglasses",
  "laptop_windows",
  "laptop_macos",
  "laptop_linux",
  "sleep-z",
  "think-dots",
  "question",
  "music-notes",
  "sparkles",
] as const;

export type PetAccessory = (typeof PET_ACCESSORIES)[number];

/** For names that arrive as text from storage, the bus or the scripting object. */
export function isPetAccessory(name: unknown): name is PetAccessory {
  return (PET_ACCESSORIES as readonly unknown[]).includes(name);
}

export type PetLaptop = "windows" | "macos" | "linux";

/**
 * One posture of the pet. Offsets are figure units (y grows downward),
 * angles are degrees (positive clockwise), scales are factors.
 */
export interface PetPose {
  bodyScaleX: number;
  bodyScaleY: number;
  bodyOffsetY: number;
  bodyRotation: number;
  bellyScaleX: number;
  bellyScaleY: number;
  bellyOffsetY: number;
  headTilt: number;
  headOffsetX: number;
  headOffsetY: number;
  leftEarRotate: number;
  leftEarFold: number;
  rightEarRotate: number;
  rightEarFold: number;
  leftArmRotate: number;
  leftArmOffsetX: number;
  leftArmOffsetY: number;
  rightArmRotate: number;
  rightArmOffsetX: number;
  rightArmOffsetY: number;
  leftFootOffsetY: number;
  leftFootOffsetX: number;
  rightFootOffsetY: number;
  rightFootOffsetX: number;
  tailRotate: number;
  eyeType: PetEyeType;
  mouthType: PetMouthType;
  /** Gaze, nominally -1..1 on each axis. */
  pupilOffsetX: number;
  pupilOffsetY: number;
  shadowScale: number;
  shadowOpacity: number;
  accessory: PetAccessory;
  /** How far an indicator overlay floats up or down, figure units (negative is up). */
  overlayOffsetY: number;
  /** Only the typing state sets it; the laptop then shows beside any worn item. */
  typingLaptop?: PetLaptop;
}

/** The pose fields that blend linearly. */
export type PetPoseNumericField = {
  [K in keyof PetPose]-?: PetPose[K] extends number ? K : never;
}[keyof PetPose];

export function createDefaultPose(): PetPose {
  return {
    bodyScaleX: 1,
    bodyScaleY: 1,
    bodyOffsetY: 0,
    bodyRotation: 0,
    bellyScaleX: 1,
    bellyScaleY: 1,
    bellyOffsetY: 0,
    headTilt: 0,
    headOffsetX: 0,
    headOffsetY: 0,
    leftEarRotate: 0,
    leftEarFold: 0,
    rightEarRotate: 0,
    rightEarFold: 0,
    leftArmRotate: 0,
    leftArmOffsetX: 0,
    leftArmOffsetY: 0,
    rightArmRotate: 0,
    rightArmOffsetX: 0,
    rightArmOffsetY: 0,
    leftFootOffsetY: 0,
    leftFootOffsetX: 0,
    rightFootOffsetY: 0,
    rightFootOffsetX: 0,
    tailRotate: 0,
    eyeType: "normal",
    mouthType: "smile",
    pupilOffsetX: 0,
    pupilOffsetY: 0,
    shadowScale: 1,
    shadowOpacity: 1,
    accessory: "none",
    overlayOffsetY: 0,
  };
}

// Derived from the default pose so a new numeric field cannot be forgotten
// by the blend.
export const POSE_NUMERIC_FIELDS: readonly PetPoseNumericField[] = (
  Object.keys(createDefaultPose()) as (keyof PetPose)[]
).filter((key): key is PetPoseNumericField => typeof createDefaultPose()[key] === "number");
