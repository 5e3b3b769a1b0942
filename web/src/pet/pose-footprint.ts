import type { PetPose } from "./pose";

/**
 * Where a pose puts the figure's drawn layers, as the corners of each layer's
 * box after the layer's transform (figure units). The transforms are affine,
 * so the farthest any point of a layer moves between two poses is the
 * farthest one of its box corners moves: comparing footprints tells how far
 * the picture moved without comparing pose fields one by one.
 */

/** A layer's box in figure units: left, top, right, bottom. */
type Box = readonly [number, number, number, number];

// Boxes around what each transformed group draws, from the figure's template.
const BODY: Box = [34, 44, 126, 140];
const BELLY: Box = [52, 84, 108, 132];
const FACE: Box = [47, 65, 113, 90];
const LEFT_EAR: Box = [30, 52, 56, 88];
const RIGHT_EAR: Box = [104, 52, 130, 88];
const LEFT_ARM: Box = [36, 88, 54, 111];
const RIGHT_ARM: Box = [106, 88, 124, 111];
const LEFT_PUPIL: Box = [61, 68, 70, 78];
const RIGHT_PUPIL: Box = [89, 68, 98, 78];
const LEFT_FOOT: Box = [54, 136, 74, 146];
const RIGHT_FOOT: Box = [86, 136, 106, 146];
const TAIL: Box = [120, 100, 141, 121];
const SHADOW: Box = [42, 140, 118, 154];
// The overlays only move up and down, so any box shows how far.
const OVERLAY: Box = [100, 10, 140, 40];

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

/** A drawn group: its box, its transform origin and how a pose moves it. */
interface Layer {
  box: Box;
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

const BODY_LAYER = 0;
const HEAD_LAYER = 2;
const gaze = (pose: PetPose, m: LayerTransform) => {
  m.tx = pose.pupilOffsetX * 3.5;
  m.ty = pose.pupilOffsetY * 2.8;
};

// The figure's transformed groups, as the renderer writes them.
const LAYERS: readonly Layer[] = [
  {
    box: BODY,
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
    box: BELLY,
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
    box: FACE,
    ox: 80,
    oy: 80,
    place: (pose, m) => {
      m.tx = pose.headOffsetX;
      m.ty = pose.headOffsetY;
      m.rotate = pose.headTilt;
    },
  },
  { box: LEFT_PUPIL, ox: 0, oy: 0, inside: HEAD_LAYER, pupil: true, place: gaze },
  { box: RIGHT_PUPIL, ox: 0, oy: 0, inside: HEAD_LAYER, pupil: true, place: gaze },
  {
    box: LEFT_EAR,
    ox: 54,
    oy: 54,
    place: (pose, m) => {
      m.rotate = pose.leftEarRotate;
      m.skewY = pose.leftEarFold;
    },
  },
  {
    box: RIGHT_EAR,
    ox: 106,
    oy: 54,
    place: (pose, m) => {
      m.rotate = pose.rightEarRotate;
      m.skewY = -pose.rightEarFold;
    },
  },
  {
    box: LEFT_ARM,
    ox: 42,
    oy: 92,
    place: (pose, m) => {
      m.tx = pose.leftArmOffsetX;
      m.ty = pose.leftArmOffsetY;
      m.rotate = pose.leftArmRotate;
    },
  },
  {
    box: RIGHT_ARM,
    ox: 118,
    oy: 92,
    place: (pose, m) => {
      m.tx = pose.rightArmOffsetX;
      m.ty = pose.rightArmOffsetY;
      m.rotate = pose.rightArmRotate;
    },
  },
  {
    box: LEFT_FOOT,
    ox: 63,
    oy: 136,
    fullOnly: true,
    place: (pose, m) => {
      m.tx = pose.leftFootOffsetX;
      m.ty = pose.leftFootOffsetY;
    },
  },
  {
    box: RIGHT_FOOT,
    ox: 97,
    oy: 136,
    fullOnly: true,
    place: (pose, m) => {
      m.tx = pose.rightFootOffsetX;
      m.ty = pose.rightFootOffsetY;
    },
  },
  { box: TAIL, ox: 122, oy: 115, fullOnly: true, place: (pose, m) => (m.rotate = pose.tailRotate) },
  {
    box: OVERLAY,
    ox: 0,
    oy: 0,
    place: (pose, m) => {
      m.ty = pose.overlayOffsetY;
    },
  },
  {
    box: SHADOW,
    ox: 80,
    oy: 147,
    fullOnly: true,
    place: (pose, m) => {
      m.sx = pose.shadowScale;
      m.sy = pose.shadowScale;
    },
  },
];

export class PoseFootprint {
  /** x, y of four corners per layer; layers not drawn keep zeros. */
  readonly points = new Float64Array(LAYERS.length * 8);
  private px = 0;
  private py = 0;
  private readonly transforms: LayerTransform[] = LAYERS.map(() => ({
    tx: 0,
    ty: 0,
    rotate: 0,
    skewY: 0,
    sx: 1,
    sy: 1,
  }));

  /** Fills the footprint of `pose`; a pill figure has no feet, tail or shadow. */
  measure(pose: PetPose, isPillMode: boolean): void {
    const pupilsDrawn = pose.eyeType === "normal";
    for (let i = 0; i < LAYERS.length; i++) {
      const layer = LAYERS[i];
      const m = this.transforms[i];
      m.tx = m.ty = m.rotate = m.skewY = 0;
      m.sx = m.sy = 1;
      layer.place(pose, m);
      const drawn = !(layer.fullOnly && isPillMode) && !(layer.pupil && !pupilsDrawn);
      const box = layer.box;
      for (let corner = 0; corner < 4; corner++) {
        this.px = 0;
        this.py = 0;
        if (drawn) {
          this.apply(layer, m, corner & 1 ? box[2] : box[0], corner & 2 ? box[3] : box[1]);
          if (layer.inside !== undefined) {
            this.apply(LAYERS[layer.inside], this.transforms[layer.inside], this.px, this.py);
          }
        }
        this.points[i * 8 + corner * 2] = this.px;
        this.points[i * 8 + corner * 2 + 1] = this.py;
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
  private apply(layer: Layer, m: LayerTransform, x: number, y: number): void {
    let qx = (x - layer.ox) * m.sx;
    let qy = (y - layer.oy) * m.sy;
    if (m.skewY !== 0) qy += qx * Math.tan(m.skewY * DEG);
    if (m.rotate !== 0) {
      const c = Math.cos(m.rotate * DEG);
      const s = Math.sin(m.rotate * DEG);
      const rx = qx * c - qy * s;
      qy = qx * s + qy * c;
      qx = rx;
    }
    this.px = qx + layer.ox + m.tx;
    this.py = qy + layer.oy + m.ty;
  }
}
