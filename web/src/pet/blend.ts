// Mixes two poses by weight.
import { POSE_NUMERIC_FIELDS, createDefaultPose, type PetPose } from "./pose";

/**
 * Mixes two poses by weight k (0 = from, 1 = to). Drawings switch at the
 * halfway point since they cannot be mixed; the blend never carries the
 * typing laptop, which only the typing state itself shows.
 */
export function blendPoses(from: PetPose, to: PetPose, k: number): PetPose {
  const pose = createDefaultPose();
  for (const field of POSE_NUMERIC_FIELDS) {
    pose[field] = from[field] + (to[field] - from[field]) * k;
  }
  const source = k < 0.5 ? from : to;
  pose.eyeType = source.eyeType;
  pose.mouthType = source.mouthType;
  pose.accessory = source.accessory;
  return pose;
}
