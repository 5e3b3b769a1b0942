import { describe, expect, it } from "vitest";
import {
  PET_STATE_NAMES,
  createBuiltInStates,
  createDefaultPose,
  type PetAnimContext,
  type PetLaptop,
  type PetPose,
  type PetStateName,
} from "../../../src/pet";
import { TypingState } from "../../../src/pet/states";

const STILL: PetAnimContext = {
  cursorNormX: 0,
  cursorNormY: 0,
  dragVelocityX: 0,
  dragVelocityY: 0,
  impactVelocity: 0,
};

function poseOf(
  name: PetStateName,
  seconds: number,
  context: Partial<PetAnimContext> = {},
  laptop: PetLaptop = "windows",
): PetPose {
  const state = createBuiltInStates(() => laptop).find((s) => s.name === name)!;
  // Entered at an arbitrary page time: poses depend on time since entry only.
  state.enter(100);
  return state.update(100 + seconds, 0.016, { ...STILL, ...context });
}

// Values worked out by hand from the motion formulas; numbers are compared
// to five decimals, everything else exactly.
const SPOTS: [string, PetStateName, number, Partial<PetAnimContext>, Partial<PetPose>][] = [
  [
    "idle breathes",
    "idle",
    0.5,
    {},
    {
      bodyScaleY: 1.0203354,
      bodyOffsetY: -1.2201233,
      tailRotate: 7.1296589,
      pupilOffsetY: 0.1483157,
      eyeType: "normal",
      mouthType: "smile",
      accessory: "none",
    },
  ],
  [
    "walk steps",
    "walk",
    0.5,
    {},
    {
      bodyOffsetY: -3.9359438,
      bodyRotation: 0.5968671,
      leftFootOffsetY: 1.7539161,
      rightFootOffsetY: 0,
      leftArmRotate: 8.7695807,
      rightEarRotate: 1.1289601,
      tailRotate: -13.7429519,
      mouthType: "open",
      pupilOffsetX: 0.6,
    },
  ],
  [
    "sleep curls up",
    "sleep",
    0.5,
    {},
    {
      bodyScaleX: 1.2328844,
      bodyOffsetY: 16.5153741,
      bellyOffsetY: 6,
      headOffsetY: 8,
      leftEarFold: 10,
      rightEarFold: 10,
      tailRotate: -8.4423266,
      eyeType: "sleep",
      mouthType: "sleep",
      shadowScale: 1.25,
      accessory: "sleep-z",
    },
  ],
  [
    "wake rises",
    "wake",
    0.36,
    {},
    {
      bodyScaleY: 1.1272792,
      leftArmRotate: -56.5685425,
      rightArmOffsetY: -4.2426407,
      mouthType: "o",
      eyeType: "happy",
    },
  ],
  [
    "wake at full stretch",
    "wake",
    0.72,
    {},
    { bodyScaleY: 1.18, bodyScaleX: 0.88, bodyOffsetY: -8, rightEarRotate: 16 },
  ],
  [
    "wake settles back",
    "wake",
    1.2,
    {},
    { bodyScaleY: 1.09, leftEarRotate: -8, mouthType: "o", eyeType: "sleep" },
  ],
  [
    "wake eases out",
    "wake",
    2.0,
    {},
    {
      bodyScaleY: 1.1095771,
      bodyOffsetY: -4.8700914,
      rightArmRotate: 48.7009143,
      leftEarRotate: 0,
      mouthType: "smile",
      eyeType: "normal",
    },
  ],
  [
    "wake holds neutral",
    "wake",
    30,
    {},
    { bodyScaleY: 1, bodyScaleX: 1, bodyOffsetY: 0, leftArmRotate: 0 },
  ],
  [
    "think ponders",
    "think",
    0.5,
    {},
    {
      bodyRotation: 1.0760341,
      headTilt: 9.0760341,
      leftArmRotate: -70,
      leftArmOffsetY: -12,
      pupilOffsetX: 0.5084128,
      pupilOffsetY: -0.65,
      mouthType: "flat",
      accessory: "think-dots",
    },
  ],
  [
    "talk closes its mouth",
    "talk",
    0.5,
    {},
    {
      bodyOffsetY: -1.9550602,
      headTilt: 3.9359438,
      rightArmRotate: 59.7597892,
      rightArmOffsetY: -5.9550602,
      tailRotate: 10.9115691,
      mouthType: "smile",
    },
  ],
  ["talk opens its mouth", "talk", 0.1, {}, { mouthType: "open" }],
  [
    "happy in the air",
    "happy",
    0.3,
    {},
    {
      bodyOffsetY: -21.9987178,
      bodyScaleX: 0.92,
      bodyScaleY: 1.12,
      shadowScale: 0.55,
      shadowOpacity: 0.45,
      leftArmRotate: -106.8944418,
      leftEarRotate: -35.9991841,
      leftFootOffsetY: -7.9995338,
      eyeType: "happy",
      accessory: "sparkles",
    },
  ],
  [
    "happy on the ground",
    "happy",
    0.9,
    {},
    {
      bodyOffsetY: 0,
      bodyScaleX: 1.15,
      bodyScaleY: 0.85,
      shadowScale: 1.15,
      shadowOpacity: 0.9,
      leftEarRotate: -22,
      tailRotate: -21.5805971,
    },
  ],
  [
    "curious follows the pointer",
    "curious",
    0.5,
    { cursorNormX: 0.5, cursorNormY: -1 },
    {
      headTilt: 17.682942,
      leftEarRotate: 15.682942,
      rightEarRotate: -16.317058,
      tailRotate: 19.9799599,
      pupilOffsetX: 0.425,
      pupilOffsetY: -0.85,
      mouthType: "o",
      accessory: "question",
    },
  ],
  [
    "alert shivers",
    "alert",
    0.3,
    {},
    {
      bodyOffsetY: -7.4714043,
      tailRotate: -5.8856174,
      leftArmOffsetX: 10,
      rightArmOffsetX: -10,
      eyeType: "alert",
      pupilOffsetX: 0,
    },
  ],
  ["alert trembles", "alert", 1.0, {}, { bodyOffsetY: -5.92944, tailRotate: 0.28224 }],
  [
    "dragged right leans left",
    "dragged",
    0.5,
    { dragVelocityX: 500 },
    {
      bodyRotation: -16.2045836,
      leftArmRotate: -49,
      rightEarRotate: 7.8,
      tailRotate: -21.6,
      leftFootOffsetY: 1.459185,
      rightFootOffsetY: 10.540815,
      pupilOffsetY: 0.7,
      shadowScale: 0.4,
    },
  ],
  [
    "dragged left leans right",
    "dragged",
    0.5,
    { dragVelocityX: -800 },
    { bodyRotation: 19.7954164, leftArmRotate: -31, tailRotate: 21.6 },
  ],
  [
    "dragged slowly",
    "dragged",
    0.5,
    { dragVelocityX: 100 },
    { bodyRotation: -2.7045836, leftArmRotate: -42.25 },
  ],
  [
    "landing squashes",
    "landing",
    0.1,
    {},
    {
      bodyScaleX: 0.919095,
      bodyScaleY: 1.080905,
      bodyOffsetY: -0.9708595,
      leftEarRotate: 8.0904957,
      rightArmRotate: -13.0025824,
      eyeType: "alert",
      mouthType: "o",
    },
  ],
  [
    "landing recovers",
    "landing",
    0.25,
    {},
    { bodyScaleX: 1.0304618, shadowScale: 1.0243694, eyeType: "normal", mouthType: "smile" },
  ],
  ["landing holds", "landing", 5, {}, { bodyScaleX: 1.0031105, bodyOffsetY: 0.0373262 }],
  [
    "peek watches",
    "peek",
    7,
    { cursorNormX: -1, cursorNormY: 0.25 },
    { bodyScaleY: 1.05, headOffsetY: -2, leftEarRotate: -8, pupilOffsetX: -0.8, pupilOffsetY: 0.2 },
  ],
  [
    "notify-react bounces",
    "notify-react",
    0.5,
    {},
    {
      bodyOffsetY: 0.3740761,
      bodyScaleY: 0.9950123,
      leftArmRotate: -70,
      rightArmOffsetY: -10,
      eyeType: "alert",
      mouthType: "o",
    },
  ],
  [
    "dance sways",
    "dance",
    0.6,
    {},
    {
      bodyRotation: -7.053423,
      bodyOffsetY: -4.045085,
      leftArmRotate: -90.5724838,
      rightArmRotate: 49.4275162,
      leftArmOffsetY: -3.236068,
      tailRotate: -11.755705,
      eyeType: "happy",
      accessory: "music-notes",
    },
  ],
  [
    "headphones-focus nods",
    "headphones-focus",
    0.5,
    {},
    {
      headTilt: 2.9519578,
      headOffsetY: 1.9679719,
      bodyOffsetY: 1.1807831,
      tailRotate: 4.0898326,
      accessory: "headphones",
    },
  ],
  [
    "typing taps",
    "typing",
    0.5,
    {},
    {
      headTilt: -1.1352037,
      leftEarRotate: -5.3970775,
      leftArmOffsetY: -1.2194375,
      rightArmOffsetY: -3.0631238,
      leftArmRotate: -32.5851667,
      rightArmRotate: 10.4983367,
      tailRotate: 1.9756801,
      typingLaptop: "windows",
      accessory: "laptop_windows",
      eyeType: "happy",
    },
  ],
];

describe("animation states", () => {
  it.each(SPOTS)("%s", (_label, name, seconds, context, expected) => {
    const pose = poseOf(name, seconds, context);
    for (const [field, value] of Object.entries(expected)) {
      const actual = pose[field as keyof PetPose];
      if (typeof value === "number") expect(actual, field).toBeCloseTo(value, 5);
      else expect(actual, field).toBe(value);
    }
  });

  it("covers every state in the table", () => {
    expect(new Set(SPOTS.map((row) => row[1]))).toEqual(new Set(PET_STATE_NAMES));
  });

  it.each([
    ["macos", "laptop_macos", true],
    ["linux", "laptop_linux", false],
  ] as const)("types on the %s laptop", (laptop, accessory, isMac) => {
    const state = createBuiltInStates(() => laptop).find((s) => s.name === "typing")!;
    state.enter(100);
    const pose = state.update(100.5, 0.016, STILL);
    expect([pose.typingLaptop, pose.accessory]).toEqual([laptop, accessory]);
    expect((state as TypingState).isMac).toBe(isMac);
  });

  it("leaves unlisted fields at their defaults", () => {
    const defaults = createDefaultPose();
    const pose = poseOf("notify-react", 0.5);
    expect({ ...pose, bodyOffsetY: 0, bodyScaleY: 1 }).toEqual({
      ...defaults,
      leftArmRotate: -70,
      rightArmRotate: 70,
      leftArmOffsetY: -10,
      rightArmOffsetY: -10,
      eyeType: "alert",
      mouthType: "o",
    });
  });
});
