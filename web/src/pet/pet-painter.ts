// Writes a pose into the figure's layers, and only when some layer moved or faded
// enough to change what is on screen.
import type { PetAccessory, PetEyeType, PetLaptop, PetMouthType, PetPose } from "./pose";
import { PoseFootprint } from "./pose-footprint";
import type { PetRenderer } from "./renderer";

/**
 * Device pixels a layer must move before the figure is drawn again. Each
 * drawing costs this web view a repaint; a smaller step of an anti-aliased
 * edge only shades its edge pixels a little. Motion under 30 px a second is
 * thus drawn at most on every second frame of a 60 Hz display.
 */
export const REDRAW_EPSILON_PX = 0.5;
/** Opacity steps below this never reach a different pixel value. */
const OPACITY_EPSILON = 0.5 / 255;
/** Aim a little past the predicted crossing of `REDRAW_EPSILON_PX`. */
const CROSSING_MARGIN = 1.05;
/** How far ahead motion is predicted, seconds: the longest the frame loop sleeps. */
const PREDICTION_HORIZON_S = 0.25;
/** Predicted poses looked at within the horizon (about one per frame), then halvings of the step. */
const PREDICTION_STEPS = 16;
const PREDICTION_HALVINGS = 8;
/** CSS px per figure unit: the pill figure is 42 px (44 in the open island), the free one 140. */
const PILL_PX_PER_UNIT = 44 / 160;
const FULL_PX_PER_UNIT = 140 / 160;

/**
 * Hands poses to a renderer only when the picture changes: a layer moved at
 * least `REDRAW_EPSILON_PX` device pixels from where it was last drawn, or a
 * drawing was switched (eyes, mouth, accessory, laptop) or the shadow faded.
 * Each repaint of the page has a fixed cost whatever its size, so a pet at
 * rest that creeps a pixel a second must not be drawn sixty times a second.
 * It also follows how fast the figure moves, so the frame loop can sleep
 * until the motion becomes visible.
 */
export class PetPainter {
  private readonly current = new PoseFootprint();
  private readonly previous = new PoseFootprint();
  private readonly older = new PoseFootprint();
  private readonly drawn = new PoseFootprint();
  private hasDrawn = false;
  private hasPrevious = false;
  private hasSpeed = false;
  private hasOlder = false;
  private olderTime = 0;
  private drawnEye: PetEyeType = "normal";
  private drawnMouth: PetMouthType = "smile";
  private drawnAccessory: PetAccessory = "none";
  private drawnLaptop: PetLaptop | undefined;
  private drawnShadowOpacity = 1;
  private lastTime = 0;
  /** Device px the figure moved from the drawn picture, as of the last pose. */
  private movedPx = 0;
  /** Device px per figure unit of the last pose. */
  private scale = 1;
  /** Each point's velocity (units per second, x then y) and acceleration (units per s²). */
  private readonly velocity = new Float64Array(this.current.points.length);
  private readonly accel = new Float64Array(this.current.points.length);
  private isMoving = false;

  constructor(
    readonly renderer: PetRenderer,
    private readonly pixelRatio: () => number = () => 1,
  ) {}

  /** Takes the pose of the frame at `t` seconds; answers whether it was drawn. */
  paint(pose: PetPose, t: number): boolean {
    const scale =
      (this.renderer.isPillMode ? PILL_PX_PER_UNIT : FULL_PX_PER_UNIT) * this.pixelRatio();
    this.scale = scale;
    this.current.measure(pose, this.renderer.isPillMode);
    this.followSpeed(t);

    const changed =
      !this.hasDrawn ||
      pose.eyeType !== this.drawnEye ||
      pose.mouthType !== this.drawnMouth ||
      pose.accessory !== this.drawnAccessory ||
      pose.typingLaptop !== this.drawnLaptop ||
      (!this.renderer.isPillMode &&
        Math.abs(pose.shadowOpacity - this.drawnShadowOpacity) >= OPACITY_EPSILON);
    this.movedPx = this.hasDrawn ? this.current.distanceTo(this.drawn) * scale : Infinity;
    if (!changed && this.movedPx < REDRAW_EPSILON_PX) return false;

    this.renderer.render(pose);
    this.drawn.copyFrom(this.current);
    this.hasDrawn = true;
    this.movedPx = 0;
    this.drawnEye = pose.eyeType;
    this.drawnMouth = pose.mouthType;
    this.drawnAccessory = pose.accessory;
    this.drawnLaptop = pose.typingLaptop;
    this.drawnShadowOpacity = pose.shadowOpacity;
    return true;
  }

  /**
   * Seconds until the figure is expected to have moved `REDRAW_EPSILON_PX`
   * from what is on screen; 0 when it already has, Infinity when it stands
   * still. Each point goes on with its own velocity and acceleration, so the
   * answer is when the first of them really gets there: a bound from the
   * fastest speed and the largest acceleration of any point wakes the loop
   * early, to find nothing to draw and wake again a frame later.
   */
  secondsUntilVisibleMotion(): number {
    // Until two poses have been seen, how fast it moves is unknown.
    if (this.movedPx >= REDRAW_EPSILON_PX || !this.hasSpeed) return 0;
    if (!this.isMoving) return Infinity;
    let before = 0;
    for (let step = 1; step <= PREDICTION_STEPS; step++) {
      const after = (step * PREDICTION_HORIZON_S) / PREDICTION_STEPS;
      if (this.farthestAt(after) < REDRAW_EPSILON_PX) {
        before = after;
        continue;
      }
      // The crossing lies between the two: halve the gap a few times.
      let low = before;
      let high = after;
      for (let i = 0; i < PREDICTION_HALVINGS; i++) {
        const mid = (low + high) / 2;
        if (this.farthestAt(mid) < REDRAW_EPSILON_PX) low = mid;
        else high = mid;
      }
      // Waking a little after the crossing rather than just before it saves
      // a second wake-up one frame later, for a few thousandths of a pixel.
      return CROSSING_MARGIN * high;
    }
    return PREDICTION_HORIZON_S;
  }

  /** Device px the farthest point will lie from the drawn picture in `tau` seconds. */
  private farthestAt(tau: number): number {
    const p = this.current.points;
    const d = this.drawn.points;
    const v = this.velocity;
    const a = this.accel;
    const half = (tau * tau) / 2;
    let max = 0;
    for (let i = 0; i < p.length; i++) {
      const dx = p[i] - d[i] + v[i] * tau + a[i] * half;
      i++;
      const dy = p[i] - d[i] + v[i] * tau + a[i] * half;
      max = Math.max(max, dx * dx + dy * dy);
    }
    return Math.sqrt(max) * this.scale;
  }

  // Velocity and acceleration of each point, from the last three poses. The
  // difference of two poses is the velocity half-way between them; carried
  // to the newest pose with the acceleration, it predicts the next interval.
  private followSpeed(t: number): void {
    const dt1 = t - this.lastTime;
    if (this.hasPrevious && dt1 > 0) {
      const dt0 = this.lastTime - this.olderTime;
      const withOlder = this.hasOlder && dt0 > 0;
      const p = this.current.points;
      const q = this.previous.points;
      const r = this.older.points;
      let moving = false;
      for (let i = 0; i < p.length; i++) {
        const v = (p[i] - q[i]) / dt1;
        const a = withOlder ? (v - (q[i] - r[i]) / dt0) / ((dt1 + dt0) / 2) : 0;
        this.accel[i] = a;
        this.velocity[i] = v + (a * dt1) / 2;
        moving ||= Math.abs(v) > 1e-9 || Math.abs(a) > 1e-9;
      }
      this.isMoving = moving;
      this.hasSpeed = true;
    }
    this.older.copyFrom(this.previous);
    this.olderTime = this.lastTime;
    this.hasOlder = this.hasPrevious;
    this.previous.copyFrom(this.current);
    this.hasPrevious = true;
    this.lastTime = t;
  }
}
