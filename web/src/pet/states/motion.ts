// The moving animation states: walk, dance and typing.
import { createDefaultPose, type PetLaptop, type PetPose } from "../pose";
import { detectPlatform } from "../platform";
import { TimedPetState } from "./state";

/** A waddle facing right; the owner mirrors the figure for leftward walks. */
export class WalkState extends TimedPetState {
  readonly name = "walk";

  protected poseAt(s: number): PetPose {
    const pose = createDefaultPose();
    const o = Math.sin(7 * s);
    const r = Math.abs(Math.sin(3.5 * s));
    pose.bodyOffsetY = -4 * r;
    pose.bodyRotation = 4 * Math.sin(7 * s) + 2;
    pose.bodyScaleX = 1 + 0.04 * r;
    pose.bodyScaleY = 1 - 0.04 * r;
    pose.leftFootOffsetY = Math.max(0, -5 * o);
    pose.leftFootOffsetX = 4 * o;
    pose.rightFootOffsetY = Math.max(0, 5 * o);
    pose.rightFootOffsetX = -4 * o;
    pose.leftArmRotate = -25 * o;
    pose.rightArmRotate = 25 * o;
    const d = 8 * Math.sin(7 * s - 0.5);
    pose.leftEarRotate = -d;
    pose.rightEarRotate = d;
    pose.tailRotate = 16 * Math.sin(10.5 * s);
    pose.mouthType = "open";
    pose.pupilOffsetX = 0.6;
    pose.pupilOffsetY = -0.1;
    return pose;
  }
}

/** Swaying to 120 beats a minute. */
export class DanceState extends TimedPetState {
  readonly name = "dance";

  protected poseAt(s: number): PetPose {
    const pose = createDefaultPose();
    const omega = (120 / 60) * Math.PI;
    const r = Math.sin(omega * s);
    const d = Math.abs(Math.cos(omega * s));
    pose.bodyRotation = 12 * r;
    pose.bodyOffsetY = -5 * d;
    pose.bodyScaleY = 1 + 0.05 * d;
    pose.leftArmRotate = -70 + 35 * r;
    pose.rightArmRotate = 70 + 35 * r;
    pose.leftArmOffsetY = -4 * d;
    pose.rightArmOffsetY = -4 * d;
    pose.leftEarRotate = -18 * r;
    pose.rightEarRotate = 18 * r;
    pose.tailRotate = 20 * r;
    pose.eyeType = "happy";
    pose.mouthType = "open";
    pose.accessory = "music-notes";
    return pose;
  }
}

/** Hunched over a laptop that matches the user's system, paws tapping. */
export class TypingState extends TimedPetState {
  readonly name = "typing";
  isMac = false;
  laptop: PetLaptop = "windows";

  constructor(private readonly detectLaptop: () => PetLaptop = detectPlatform) {
    super();
  }

  override enter(now: number): void {
    super.enter(now);
    this.laptop = this.detectLaptop();
    this.isMac = this.laptop === "macos";
  }

  protected poseAt(s: number): PetPose {
    const pose = createDefaultPose();
    pose.bodyScaleX = 1.05;
    pose.bodyScaleY = 0.95;
    pose.bodyOffsetY = 5;
    pose.bellyScaleX = 1.04;
    pose.bellyOffsetY = 4;
    pose.headTilt = 1.5 * Math.sin(8 * s);
    pose.headOffsetY = 3;
    pose.eyeType = "happy";
    pose.pupilOffsetY = 0.5;
    pose.leftEarRotate = -4 + 5 * Math.sin(12 * s);
    pose.rightEarRotate = 4 - 5 * Math.sin(12 * s);
    // A quarter cycle apart, so the paws alternate.
    const n = Math.sin(24 * s);
    const o = Math.cos(24 * s);
    pose.leftArmOffsetY = 2 + 6 * n;
    pose.rightArmOffsetY = 2 - 6 * o;
    pose.leftArmRotate = -24 + 16 * n;
    pose.rightArmRotate = 24 - 16 * o;
    pose.leftFootOffsetY = 2;
    pose.rightFootOffsetY = 2;
    pose.tailRotate = 14 * Math.sin(6 * s);
    pose.typingLaptop = this.laptop;
    pose.accessory = `laptop_${this.laptop}`;
    return pose;
  }
}
