// The resting animation states: sleep and wake.
import { createDefaultPose, type PetPose } from "../pose";
import { TimedPetState } from "./state";

/** Curled up and flattened, breathing slowly. */
export class SleepState extends TimedPetState {
  readonly name = "sleep";

  protected poseAt(s: number): PetPose {
    const pose = createDefaultPose();
    const w = Math.sin(1.4 * s);
    pose.bodyScaleX = 1.22 + 0.02 * w;
    pose.bodyScaleY = 0.72 - 0.02 * w;
    pose.bodyOffsetY = 16 + 0.8 * w;
    pose.bellyScaleX = 1.25 + 0.03 * w;
    pose.bellyScaleY = 0.7 + 0.02 * w;
    pose.bellyOffsetY = 6;
    pose.headOffsetY = 8;
    pose.headTilt = 3;
    pose.leftEarRotate = -22;
    pose.rightEarRotate = 22;
    pose.leftEarFold = 10;
    pose.rightEarFold = 10;
    pose.leftArmRotate = 35;
    pose.rightArmRotate = -35;
    pose.leftArmOffsetY = 6;
    pose.rightArmOffsetY = 6;
    pose.leftFootOffsetY = -4;
    pose.rightFootOffsetY = -4;
    pose.tailRotate = -10 + 4 * Math.sin(0.8 * s);
    pose.eyeType = "sleep";
    pose.mouthType = "sleep";
    pose.shadowScale = 1.25;
    pose.shadowOpacity = 0.85;
    pose.accessory = "sleep-z";
    return pose;
  }
}

/**
 * A stretch after sleep: up to full height and back by 60 % of the run, then
 * a second rise that eases out to neutral, which it holds afterwards.
 */
export class WakeState extends TimedPetState {
  readonly name = "wake";
  readonly duration = 2.4;

  protected poseAt(s: number): PetPose {
    const pose = createDefaultPose();
    const p = Math.min(this.duration, s) / this.duration;
    if (p < 0.6) {
      const r = Math.sin((p / 0.6) * Math.PI);
      pose.bodyScaleY = 1 + 0.18 * r;
      pose.bodyScaleX = 1 - 0.12 * r;
      pose.bodyOffsetY = -8 * r;
      pose.leftArmRotate = -80 * r;
      pose.rightArmRotate = 80 * r;
      pose.leftArmOffsetY = -6 * r;
      pose.rightArmOffsetY = -6 * r;
      pose.leftEarRotate = -16 * r;
      pose.rightEarRotate = 16 * r;
      pose.mouthType = r > 0.4 ? "o" : "sleep";
      pose.eyeType = r > 0.5 ? "happy" : "sleep";
    } else {
      const r = 1 - Math.cos((((p - 0.6) / 0.4) * Math.PI) / 2);
      pose.bodyScaleY = 1.18 - 0.18 * r;
      pose.bodyScaleX = 0.88 + 0.12 * r;
      pose.bodyOffsetY = -8 + 8 * r;
      pose.leftArmRotate = -80 + 80 * r;
      pose.rightArmRotate = 80 - 80 * r;
    }
    return pose;
  }
}
