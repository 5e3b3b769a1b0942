// The reaction states: happy, curious, alert, dragged, landing and the notification reaction.
import { createDefaultPose, type PetPose } from "../pose";
import { clamp, TimedPetState, type PetAnimContext } from "./state";

/** Hopping with raised paws. */
export class HappyState extends TimedPetState {
  readonly name = "happy";

  protected poseAt(s: number): PetPose {
    const pose = createDefaultPose();
    const phase = (5.2 * s) % (2 * Math.PI);
    const h = Math.max(0, Math.sin(phase));
    pose.bodyOffsetY = -22 * h;
    const airborne = h > 0.05;
    pose.bodyScaleX = airborne ? 0.92 : 1.15;
    pose.bodyScaleY = airborne ? 1.12 : 0.85;
    pose.shadowScale = airborne ? 0.55 : 1.15;
    pose.shadowOpacity = airborne ? 0.45 : 0.9;
    pose.leftArmRotate = -115 + 12 * Math.sin(8 * s);
    pose.rightArmRotate = 115 - 12 * Math.sin(8 * s);
    pose.leftArmOffsetY = -14;
    pose.rightArmOffsetY = -14;
    pose.leftEarRotate = -22 - 14 * h;
    pose.rightEarRotate = 22 + 14 * h;
    pose.leftFootOffsetY = -8 * h;
    pose.rightFootOffsetY = -8 * h;
    pose.tailRotate = 22 * Math.sin(12 * s);
    pose.eyeType = "happy";
    pose.mouthType = "open";
    pose.accessory = "sparkles";
    return pose;
  }
}

/** Head tilted, eyes on the pointer. */
export class CuriousState extends TimedPetState {
  readonly name = "curious";

  protected poseAt(s: number, context: PetAnimContext): PetPose {
    const pose = createDefaultPose();
    const n = 2 * Math.sin(2 * s);
    pose.headTilt = 16 + n;
    pose.bodyRotation = 4;
    pose.leftEarRotate = 14 + n;
    pose.rightEarRotate = -18 + n;
    pose.leftArmRotate = -12;
    pose.rightArmRotate = 6;
    pose.tailRotate = 12 + 8 * Math.sin(3 * s);
    pose.mouthType = "o";
    pose.pupilOffsetX = clamp(0.85 * context.cursorNormX, -0.85, 0.85);
    pose.pupilOffsetY = clamp(0.85 * context.cursorNormY, -0.85, 0.85);
    pose.accessory = "question";
    return pose;
  }
}

/** Startled: a fast shiver for 0.6 s, then a slow tremble. */
export class AlertState extends TimedPetState {
  readonly name = "alert";

  protected poseAt(s: number): PetPose {
    const pose = createDefaultPose();
    const n = s < 0.6 ? 1.5 * Math.sin(36 * s) : 0.5 * Math.sin(3 * s);
    pose.bodyScaleX = 0.94;
    pose.bodyScaleY = 1.08;
    pose.bodyOffsetY = -6 + n;
    pose.leftArmRotate = -75;
    pose.leftArmOffsetX = 10;
    pose.leftArmOffsetY = -16;
    pose.rightArmRotate = 75;
    pose.rightArmOffsetX = -10;
    pose.rightArmOffsetY = -16;
    pose.leftEarRotate = -24;
    pose.rightEarRotate = 24;
    pose.tailRotate = 4 * n;
    pose.eyeType = "alert";
    pose.mouthType = "o";
    return pose;
  }
}

/** Held in the air, leaning against the drag with dangling feet. */
export class DraggedState extends TimedPetState {
  readonly name = "dragged";

  protected poseAt(s: number, context: PetAnimContext): PetPose {
    const pose = createDefaultPose();
    const lean = (-clamp(context.dragVelocityX, -400, 400) / 400) * 18;
    pose.bodyRotation = lean + 3 * Math.sin(5 * s);
    pose.bodyScaleX = 0.94;
    pose.bodyScaleY = 1.08;
    pose.leftArmRotate = -40 + 0.5 * lean;
    pose.rightArmRotate = 40 + 0.5 * lean;
    pose.leftArmOffsetY = 4;
    pose.rightArmOffsetY = 4;
    const r = 6 * Math.sin(8 * s);
    pose.leftFootOffsetY = 6 + r;
    pose.rightFootOffsetY = 6 - r;
    pose.leftEarRotate = -15 + 0.4 * lean;
    pose.rightEarRotate = 15 + 0.4 * lean;
    pose.tailRotate = 1.2 * lean;
    pose.eyeType = "alert";
    pose.mouthType = "o";
    pose.pupilOffsetY = 0.7;
    pose.shadowScale = 0.4;
    pose.shadowOpacity = 0.3;
    return pose;
  }
}

/** Two damped squashes after touching down; holds still afterwards. */
export class LandingState extends TimedPetState {
  readonly name = "landing";
  readonly duration = 0.55;

  protected poseAt(s: number): PetPose {
    const pose = createDefaultPose();
    const p = Math.min(this.duration, s) / this.duration;
    const d = Math.exp(-4.5 * p) * Math.cos(4 * Math.PI * p);
    const u = 0.28 * d;
    pose.bodyScaleX = 1 + u;
    pose.bodyScaleY = 1 - u;
    pose.bodyOffsetY = 12 * u;
    pose.leftEarRotate = -28 * d;
    pose.rightEarRotate = 28 * d;
    pose.leftArmRotate = -45 * d;
    pose.rightArmRotate = 45 * d;
    pose.shadowScale = 1 + 0.8 * u;
    if (p < 0.35) {
      pose.eyeType = "alert";
      pose.mouthType = "o";
    }
    return pose;
  }
}

/** A bounce with raised paws that dies out within about a second. */
export class NotifyReactState extends TimedPetState {
  readonly name = "notify-react";

  protected poseAt(s: number): PetPose {
    const pose = createDefaultPose();
    const n = Math.sin(12 * s) * Math.exp(-3 * s);
    pose.bodyOffsetY = -6 * n;
    pose.bodyScaleY = 1 + 0.08 * n;
    pose.leftArmRotate = -70;
    pose.rightArmRotate = 70;
    pose.leftArmOffsetY = -10;
    pose.rightArmOffsetY = -10;
    pose.eyeType = "alert";
    pose.mouthType = "o";
    return pose;
  }
}
