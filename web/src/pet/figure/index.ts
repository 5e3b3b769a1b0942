// The pet's figure as SVG markup: its layers back to front, gradients and accessories,
// and the shapes other modules measure.
import { accessoryLayers } from "./accessories";
import {
  armLayers,
  bodyLayer,
  earLayers,
  feetLayers,
  gradientDefs,
  shadowLayer,
  tailLayer,
  type FigureGradientIds,
} from "./body";
import { headLayer } from "./face";

export { ACCESSORY_IDS } from "./accessories";
export type { FigureGradientIds } from "./body";

/** The whole figure, back to front, from constant markup only. */
export function petFigureMarkup(gradients: FigureGradientIds): string {
  return (
    gradientDefs(gradients) +
    shadowLayer(gradients) +
    tailLayer +
    feetLayers +
    bodyLayer(gradients) +
    earLayers +
    headLayer +
    armLayers +
    accessoryLayers
  );
}
export { ARM_PATH, BELLY, BODY_PATH, EAR_PATH, SHADOW, TAIL_PATH, footPath } from "./body";
export { EYE_CENTRES_X, FACE_EXTENT, pupilDots, type Oval } from "./face";
