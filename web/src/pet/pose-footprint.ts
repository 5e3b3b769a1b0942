// How far a pose moves each layer of the figure on screen, measured on points of the
// layers' outlines, so the painter can tell a visible change from one nobody would see.
import {
  ARM_PATH,
  BELLY,
  BODY_PATH,
  EAR_PATH,
  EYE_CENTRES_X,
  FACE_EXTENT,
  SHADOW,
  TAIL_PATH,
  footPath,
  pupilDots,
} from "./figure";
import { mirroredOutline, ovalOutline, pathOutline, type Point } from "./figure/outline";
import type { PetPose } from "./pose";

/**
 * Where a pose puts the figure's drawn layers, as points on each layer's
 * outline after the layer's transform (figure units). The transforms are
 * affine, so the farthest any point of a layer moves between two poses is
 * the farthest one of its outline points moves: comparing footprints tells
 * how far the picture moved without comparing pose fields one by one. Points
 * on the outline rather than the corners of a box around it: a box's corners
 * lie outside the shape and swing farther than anything drawn when the layer
 * turns or scales.
 */

const DEG = Math.PI / 180;

/** One layer transform about an origin: translate, rotate, skewY, scale (rightmost acts first). */
interface LayerTransform {
  tx: number;
  ty: number;
  rotate: number;
  skewY: number;
  sx: number;
  sy: number;
}

/** A drawn group: its outline, its transform origin and how a pose moves it. */
interface Layer {
  outline: readonly Point[];
  ox: number;
  oy: number;
  /** Writes the pose's transform of this layer into `m` (which starts as identity). */
  place(pose: PetPose, m: LayerTransform): void;
  /** The group it is drawn inside (its transform applies on top). */
  inside?: number;
  /** Drawn by the free figure only. */
  fullOnly?: boolean;
  /** Drawn only with normal eyes (the pupils keep their last place otherwise). */
  pupil?: boolean;
}

const pupilOutline = (cx: number) => pupilDots(cx).flatMap((dot) => ovalOutline(dot, 4));
const FACE_OUTLINE = FACE_EXTENT.flatMap((extent) => ovalOutline(extent));
// The overlays only move up and down, so any point shows how far.
const OVERLAY_OUTLINE: readonly Point[] = [[120, 25]];

const BODY_LAYER = 0;
const HEAD_LAYER = 2;
const gaze = (pose: PetPose, m: LayerTransform) => {
  m.tx = pose.pupilOffsetX * 3.5;
  m.ty = pose.pupilOffsetY * 2.8;
};

// The figure's transformed groups, as the renderer writes them.
const LAYERS: readonly Layer[] = [
  {
    outline: pathOutline(BODY_PATH),
    ox: 80,
    oy: 105,
    place: (pose, m) => {
      m.ty = pose.bodyOffsetY;
      m.rotate = pose.bodyRotation;
      m.sx = pose.bodyScaleX;
      m.sy = pose.bodyScaleY;
    },
  },
  {
    outline: ovalOutline(BELLY),
    ox: 80,
    oy: 108,
    inside: BODY_LAYER,
    place: (pose, m) => {
      m.ty = pose.bellyOffsetY;
      m.sx = pose.bellyScaleX;
      m.sy = pose.bellyScaleY;
    },
  },
  {
    outline: FACE_OUTLINE,
    ox: 80,
    oy: 80,
    place: (pose, m) => {
      m.tx = pose.headOffsetX;
      m.ty = pose.headOffsetY;
      m.rotate = pose.headTilt;
    },
  },
  {
    outline: pupilOutline(EYE_CENTRES_X[0]),
    ox: 0,
    oy: 0,
    inside: HEAD_LAYER,
    pupil: true,
    place: gaze,
  },
  {
    outline: pupilOutline(EYE_CENTRES_X[1]),
    ox: 0,
    oy: 0,
    inside: HEAD_LAYER,
    pupil: true,
    place: gaze,
  },
  {
    outline: pathOutline(EAR_PATH),
    ox: 54,
    oy: 54,
    place: (pose, m) => {
      m.rotate = pose.leftEarRotate;
      m.skewY = pose.leftEarFold;
    },
  },
  {
    outline: mirroredOutline(pathOutline(EAR_PATH)),
    ox: 106,
    oy: 54,
    place: (pose, m) => {
      m.rotate = pose.rightEarRotate;
      m.skewY = -pose.rightEarFold;
    },
  },
  {
    outline: pathOutline(ARM_PATH),
    ox: 42,
    oy: 92,
    place: (pose, m) => {
      m.tx = pose.leftArmOffsetX;
      m.ty = pose.leftArmOffsetY;
      m.rotate = pose.leftArmRotate;
    },
  },
  {
    outline: mirroredOutline(pathOutline(ARM_PATH)),
    ox: 118,
    oy: 92,
    place: (pose, m) => {
      m.tx = pose.rightArmOffsetX;
      m.ty = pose.rightArmOffsetY;
      m.rotate = pose.rightArmRotate;
    },
  },
  {
    outline: pathOutline(footPath(54)),
    ox: 63,
    oy: 136,
    fullOnly: true,
    place: (pose, m) => {
      m.tx = pose.leftFootOffsetX;
      m.ty = pose.leftFootOffsetY;
    },
  },
  {
    outline: pathOutline(footPath(86)),
    ox: 97,
    oy: 136,
    fullOnly: true,
    place: (pose, m) => {
      m.tx = pose.rightFootOffsetX;
      m.ty = pose.rightFootOffsetY;
    },
  },
  {
    outline: pathOutline(TAIL_PATH),
    ox: 122,
    oy: 115,
    fullOnly: true,
    place: (pose, m) => (m.rotate = pose.tailRotate),
  },
  {
    outline: OVERLAY_OUTLINE,
    ox: 0,
    oy: 0,
    place: (pose, m) => {
      m.ty = pose.overlayOffsetY;
    },
  },
  {
    outline: ovalOutline(SHADOW),
    ox: 80,
    oy: 147,
    fullOnly: true,
    place: (pose, m) => {
      m.sx = pose.shadowScale;
      m.sy = pose.shadowScale;
    },
  },
];

/** Where each layer's points start in a footprint's list (two numbers a point). */
const OFFSETS: readonly number[] = LAYERS.reduce<number[]>(
  (offsets, layer, i) => [...offsets, offsets[i] + layer.outline.length * 2],
  [0],
);
const POINT_COUNT = OFFSETS[LAYERS.length] / 2;

export class PoseFootprint {
  /** x, y of each outline point; layers not drawn keep zeros. */
  readonly points = new Float64Array(POINT_COUNT * 2);
  private readonly transforms: LayerTransform[] = LAYERS.map(() => ({
    tx: 0,
    ty: 0,
    rotate: 0,
    skewY: 0,
    sx: 1,
    sy: 1,
  }));
  /** Each layer's affine matrix a, b, c, d, e, f (x' = a x + c y + e, y' = b x + d y + f). */
  private readonly matrices = new Float64Array(LAYERS.length * 6);

  /** Fills the footprint of `pose`; a pill figure has no feet, tail or shadow. */
  measure(pose: PetPose, isPillMode: boolean): void {
    const pupilsDrawn = pose.eyeType === "normal";
    const m = this.matrices;
    const points = this.points;
    for (let i = 0; i < LAYERS.length; i++) {
      const layer = LAYERS[i];
      const t = this.transforms[i];
      t.tx = t.ty = t.rotate = t.skewY = 0;
      t.sx = t.sy = 1;
      layer.place(pose, t);
      this.setMatrix(i, layer, t);
      const drawn = !(layer.fullOnly && isPillMode) && !(layer.pupil && !pupilsDrawn);
      const at = OFFSETS[i];
      const outline = layer.outline;
      const k = i * 6;
      const p = layer.inside === undefined ? -1 : layer.inside * 6;
      for (let j = 0; j < outline.length; j++) {
        let x = 0;
        let y = 0;
        if (drawn) {
          const ux = outline[j][0];
          const uy = outline[j][1];
          x = m[k] * ux + m[k + 2] * uy + m[k + 4];
          y = m[k + 1] * ux + m[k + 3] * uy + m[k + 5];
          if (p >= 0) {
            const px = x;
            x = m[p] * px + m[p + 2] * y + m[p + 4];
            y = m[p + 1] * px + m[p + 3] * y + m[p + 5];
          }
        }
        points[at + 2 * j] = x;
        points[at + 2 * j + 1] = y;
      }
    }
  }

  /** The farthest any drawn point lies from where `other` put it, figure units. */
  distanceTo(other: PoseFootprint): number {
    const a = this.points;
    const b = other.points;
    let max = 0;
    for (let i = 0; i < a.length; i += 2) {
      const dx = a[i] - b[i];
      const dy = a[i + 1] - b[i + 1];
      const d = dx * dx + dy * dy;
      if (d > max) max = d;
    }
    return Math.sqrt(max);
  }

  copyFrom(other: PoseFootprint): void {
    this.points.set(other.points);
  }

  // CSS order: the scale acts first, then the skew, the rotation and the
  // translation, all about the layer's origin.
  private setMatrix(i: number, layer: Layer, t: LayerTransform): void {
    const c = t.rotate === 0 ? 1 : Math.cos(t.rotate * DEG);
    const s = t.rotate === 0 ? 0 : Math.sin(t.rotate * DEG);
    const k = t.skewY === 0 ? 0 : Math.tan(t.skewY * DEG);
    const a = t.sx * (c - k * s);
    const b = t.sx * (s + k * c);
    const cc = -t.sy * s;
    const d = t.sy * c;
    const m = this.matrices;
    const at = i * 6;
    m[at] = a;
    m[at + 1] = b;
    m[at + 2] = cc;
    m[at + 3] = d;
    m[at + 4] = layer.ox + t.tx - (a * layer.ox + cc * layer.oy);
    m[at + 5] = layer.oy + t.ty - (b * layer.ox + d * layer.oy);
  }
}
