// The calm animation states: idle, think, talk, peek and focus with headphones.
import { createDefaultPose, type PetPose } from "../pose";
import { clamp, TimedPetState, type PetAnimationState, type PetAnimContext } from "./state";

/** Breathing, swaying ears and tail, wandering gaze. */
export class IdleState extends TimedPetState {
  readonly name = "idle";

  protected poseAt(s: number): PetPose {
    const pose = createDefaultPose();
    const w = Math.sin(1.9 * s);
    pose.bodyScaleY = 1 + 0.025 * w;
    pose.bodyScaleX = 1 - 0.015 * w;
    pose.bodyOffsetY = -1.5 * w;
    pose.bellyScaleX = 1 + 0.03 * w;
    pose.bellyScaleY = 1 + 0.02 * w;
    pose.leftEarRotate = 3 * Math.sin(1.5 * s);
    pose.rightEarRotate = -3 * Math.sin(1.5 * s);
    pose.tailRotate = 8 * Math.sin(2.2 * s);
    pose.leftArmRotate = -2 * Math.sin(1.2 * s);
    pose.rightArmRotate = 2 * Math.sin(1.2 * s);
    pose.pupilOffsetX = 0.25 * Math.sin(0.4 * s);
    pose.pupilOffsetY = 0.15 * Math.cos(0.3 * s);
    return pose;
  }
}

/** Chin on paw, gaze up and aside. */
export class ThinkState extends TimedPetState {
  readonly name = "think";

  protected poseAt(s: number): PetPose {
    const pose = createDefaultPose();
    const w = Math.sin(1.6 * s);
    pose.bodyRotation = 1.5 * w;
    pose.headTilt = 8 + 1.5 * w;
    pose.headOffsetY = -2;
    pose.leftArmRotate = -70;
    pose.leftArmOffsetX = 6;
    pose.leftArmOffsetY = -12;
    pose.rightArmRotate = 8;
    pose.rightArmOffsetY = 2;
    pose.pupilOffsetX = 0.45 + 0.15 * Math.sin(0.8 * s);
    pose.pupilOffsetY = -0.65;
    pose.leftEarRotate = -6;
    pose.rightEarRotate = 10;
    pose.mouthType = "flat";
    pose.accessory = "think-dots";
    return pose;
  }
}

/** Chatting with a gesturing right paw; the mouth opens and closes. */
export class TalkState extends TimedPetState {
  readonly name = "talk";

  protected poseAt(s: number): PetPose {
    const pose = createDefaultPose();
    const n = Math.sin(9 * s);
    const o = Math.sin(3.5 * s);
    pose.bodyOffsetY = -2 * Math.abs(n);
    pose.headTilt = 4 * o;
    pose.rightArmRotate = 45 + 15 * o;
    pose.rightArmOffsetX = 2;
    pose.rightArmOffsetY = -4 + 2 * n;
    pose.leftArmRotate = -5;
    pose.leftEarRotate = -4 * n;
    pose.rightEarRotate = 4 * n;
    pose.tailRotate = 12 * Math.sin(4 * s);
    pose.mouthType = n > 0 ? "open" : "smile";
    pose.pupilOffsetX = 0.2;
    pose.pupilOffsetY = -0.1;
    return pose;
  }
}

/** Standing a little taller and following the pointer; it has no clock. */
export class PeekState implements PetAnimationState {
  readonly name = "peek";
  startTime = 0;

  enter(): void {}

  update(_now: number, _dt: number, context: PetAnimContext): PetPose {
    const pose = createDefaultPose();
    pose.bodyScaleY = 1.05;
    pose.headOffsetY = -2;
    pose.leftEarRotate = -8;
    pose.rightEarRotate = 8;
    pose.pupilOffsetX = clamp(0.8 * context.cursorNormX, -0.8, 0.8);
    pose.pupilOffsetY = clamp(0.8 * context.cursorNormY, -0.8, 0.8);
    return pose;
  }

  exit(): void {}
}

/** Nodding along under headphones. */
export class HeadphonesFocusState extends TimedPetState {
  readonly name = "headphones-focus";

  protected poseAt(s: number): PetPose {
    const pose = createDefaultPose();
    const n = Math.sin(3.5 * s);
    pose.headTilt = 3 * n;
    pose.headOffsetY = 2 * Math.abs(n);
    pose.bodyOffsetY = 1.2 * Math.abs(n);
    pose.pupilOffsetY = 0.15;
    pose.leftArmRotate = -2;
    pose.rightArmRotate = 2;
    pose.tailRotate = 6 * Math.sin(1.5 * s);
    pose.accessory = "headphones";
    return pose;
  }
}
