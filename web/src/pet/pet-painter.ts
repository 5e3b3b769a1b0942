import type { PetAccessory, PetEyeType, PetLaptop, PetMouthType, PetPose } from "./pose";
import { PoseFootprint } from "./pose-footprint";
import type { PetRenderer } from "./renderer";

/** Device pixels a layer must move before the figure is drawn again. */
export const REDRAW_EPSILON_PX = 0.1;
/** Opacity steps below this never reach a different pixel value. */
const OPACITY_EPSILON = 0.5 / 255;
/** Aim a little past the predicted crossing of `REDRAW_EPSILON_PX`. */
const CROSSING_MARGIN = 1.05;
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
  /** Fastest point's speed, device px per second, and how fast that speed changes. */
  private speed = 0;
  private acceleration = 0;

  constructor(
    readonly renderer: PetRenderer,
    private readonly pixelRatio: () => number = () => 1,
  ) {}

  /** Takes the pose of the frame at `t` seconds; answers whether it was drawn. */
  paint(pose: PetPose, t: number): boolean {
    const scale =
      (this.renderer.isPillMode ? PILL_PX_PER_UNIT : FULL_PX_PER_UNIT) * this.pixelRatio();
    this.current.measure(pose, this.renderer.isPillMode);
    this.followSpeed(t, scale);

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
   * from what is on screen, from its speed and how that speed changes; 0
   * when it already has, Infinity when it stands still.
   */
  secondsUntilVisibleMotion(): number {
    const remaining = REDRAW_EPSILON_PX - this.movedPx;
    // Until two poses have been seen, how fast it moves is unknown.
    if (remaining <= 0 || !this.hasSpeed) return 0;
    const v = this.speed;
    const a = this.acceleration;
    // The distance covered in τ seconds is at most vτ + aτ²/2. Waking a
    // little after the crossing rather than just before it saves a second
    // wake-up one frame later, for a few thousandths of a pixel.
    if (a > 1e-9) return CROSSING_MARGIN * ((-v + Math.sqrt(v * v + 2 * a * remaining)) / a);
    if (v > 1e-9) return (CROSSING_MARGIN * remaining) / v;
    return Infinity;
  }

  // Speed and acceleration of the fastest point, from the last three poses
  // (each point on its own: at rest different layers lead at different times).
  private followSpeed(t: number, scale: number): void {
    const dt1 = t - this.lastTime;
    if (this.hasPrevious && dt1 > 0) {
      const dt0 = this.lastTime - this.olderTime;
      const withOlder = this.hasOlder && dt0 > 0;
      const p = this.current.points;
      const q = this.previous.points;
      const r = this.older.points;
      let speed2 = 0;
      let acceleration2 = 0;
      for (let i = 0; i < p.length; i += 2) {
        const vx = (p[i] - q[i]) / dt1;
        const vy = (p[i + 1] - q[i + 1]) / dt1;
        speed2 = Math.max(speed2, vx * vx + vy * vy);
        if (withOlder) {
          const span = (dt1 + dt0) / 2;
          const ax = (vx - (q[i] - r[i]) / dt0) / span;
          const ay = (vy - (q[i + 1] - r[i + 1]) / dt0) / span;
          acceleration2 = Math.max(acceleration2, ax * ax + ay * ay);
        }
      }
      this.speed = Math.sqrt(speed2) * scale;
      this.acceleration = Math.sqrt(acceleration2) * scale;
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
