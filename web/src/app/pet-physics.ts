// The free pet's physics: gravity, bounces, the ground line, window tops as platforms, drag and
// fling.
import { computeGroundY } from "./ground";

/** A window top the pet may stand on, in page px: its frame's left, top and width. */
export interface Platform {
  hwnd: number;
  x: number;
  y: number;
  width: number;
}

export interface Velocity {
  vx: number;
  vy: number;
}

/** The page's size in CSS px; read on every step, so a resize applies at once. */
export interface Viewport {
  width: number;
  height: number;
}

export interface PetPhysicsOptions {
  groundY: number;
  gravity?: number;
  bounce?: number;
  /** Air friction: the factor vx keeps per 60 Hz frame. */
  dragFriction?: number;
  /** Called with the impact speed (px/s) of a bounce or a firm stop. */
  onLand?: (impactSpeed: number) => void;
  viewport: () => Viewport;
}

/** The pet's box is 140 px; it stands 120 px above the line it stands on. */
export const PET_STAND_HEIGHT = 120;
const EDGE_LEFT = 20;
const EDGE_RIGHT_MARGIN = 160;
const MIN_RIGHT_LIMIT = 200;
/** How far below a window top the pet may have been a moment ago and still land on it. */
export const LANDING_TOLERANCE = 20;
/** The landing band reaches this far left of a window and stops this far short of its right edge. */
const BAND_LEFT = 20;
const BAND_RIGHT = 80;
/** The pet's offset on a window runs from 20 to max(50, width - 130). */
const OFFSET_MIN = 20;
const OFFSET_RIGHT_MARGIN = 130;
const OFFSET_MIN_RIGHT = 50;
const BOUNCE_SPEED = 180;
const LAND_SPEED = 40;
/** A window that goes away drops the pet at this speed. */
export const DROP_SPEED = 40;
const DRAG_SAMPLES = 5;
const FLING_X = 1200;
const FLING_UP = -1400;
const FLING_DOWN = 1200;

/** The right end of the pet's offset on a window `width` wide. */
export function platformOffsetEnd(width: number): number {
  return Math.max(OFFSET_MIN_RIGHT, width - OFFSET_RIGHT_MARGIN);
}

function clamp(v: number, lo: number, hi: number): number {
  return Math.min(hi, Math.max(lo, v));
}

/** The mean of the drag samples, clamped: the velocity a release throws the pet with. */
export function flingVelocity(samples: readonly Velocity[]): Velocity {
  if (samples.length === 0) return { vx: 0, vy: 0 };
  let vx = 0;
  let vy = 0;
  for (const s of samples) {
    vx += s.vx;
    vy += s.vy;
  }
  return {
    vx: clamp(vx / samples.length, -FLING_X, FLING_X),
    vy: clamp(vy / samples.length, FLING_UP, FLING_DOWN),
  };
}

/**
 * The free pet's body: gravity, bounces, air friction, the ground line and
 * window tops as platforms, dragging and flinging. Positions are the top-left
 * corner of its 140 x 140 box, in page px.
 */
export class PetPhysics {
  x: number;
  y: number;
  vx = 0;
  vy = 0;
  groundY: number;
  gravity: number;
  bounce: number;
  dragFriction: number;
  isGrounded = true;
  isDragging = false;
  onLand: (impactSpeed: number) => void;
  walkOnWindows = true;
  platforms: Platform[] = [];
  attachedPlatform: Platform | null = null;
  platformOffsetX = 60;
  walkDirection: 1 | -1 = 1;
  lastDragX = 0;
  lastDragY = 0;
  dragVelocities: Velocity[] = [];
  private readonly viewport: () => Viewport;

  constructor(x: number, y: number, options: PetPhysicsOptions) {
    this.x = x;
    this.y = y;
    this.groundY = options.groundY;
    this.gravity = options.gravity ?? 1800;
    this.bounce = options.bounce ?? 0.35;
    this.dragFriction = options.dragFriction ?? 0.92;
    this.onLand = options.onLand ?? (() => {});
    this.viewport = options.viewport;
  }

  /** The lowest the pet may stand: the ground line, never below what the page allows. */
  floorY(): number {
    return Math.min(this.groundY, this.pageFloor());
  }

  /** True while something moves the pet: falling, thrown, walking or dragged. */
  isMoving(): boolean {
    return this.isDragging || !this.isGrounded || this.vx !== 0;
  }

  setPlatforms(list: Platform[]): void {
    this.platforms = list;
    const attached = this.attachedPlatform;
    if (!attached) return;
    const same = list.find((p) => p.hwnd === attached.hwnd);
    if (same) {
      this.attachedPlatform = same;
    } else {
      this.fallFromPlatform();
    }
  }

  setWalkOnWindows(on: boolean): void {
    this.walkOnWindows = on;
    if (!on && this.attachedPlatform) this.fallFromPlatform();
  }

  setGroundY(y: number): void {
    this.groundY = Math.min(y, this.pageFloor());
    if (this.isGrounded && !this.attachedPlatform) this.y = this.groundY;
  }

  /** Puts the pet at (x, y) in the air with velocity (vx, vy). */
  launch(x: number, y: number, vx: number, vy: number): void {
    this.x = x;
    this.y = y;
    this.vx = vx;
    this.vy = vy;
    this.isGrounded = false;
    this.isDragging = false;
    this.attachedPlatform = null;
  }

  /** An upward kick for a grounded pet (a hop or a jump). */
  hop(vy: number): void {
    if (!this.isGrounded) return;
    this.vy = vy;
    this.isGrounded = false;
    this.attachedPlatform = null;
  }

  startDrag(px: number, py: number): void {
    this.isDragging = true;
    this.isGrounded = false;
    this.attachedPlatform = null;
    this.lastDragX = px;
    this.lastDragY = py;
    this.dragVelocities = [];
    this.vx = 0;
    this.vy = 0;
  }

  updateDrag(px: number, py: number, dt: number): void {
    if (!this.isDragging) return;
    const dx = px - this.lastDragX;
    const dy = py - this.lastDragY;
    this.x += dx;
    this.y += dy;
    if (dt > 0.001) {
      const sample = { vx: dx / dt, vy: dy / dt };
      this.dragVelocities.push(sample);
      if (this.dragVelocities.length > DRAG_SAMPLES) this.dragVelocities.shift();
      this.vx = sample.vx;
      this.vy = sample.vy;
    }
    this.lastDragX = px;
    this.lastDragY = py;
  }

  endDrag(): Velocity {
    this.isDragging = false;
    const fling = flingVelocity(this.dragVelocities);
    this.vx = fling.vx;
    this.vy = fling.vy;
    return fling;
  }

  update(dt: number): void {
    if (this.isDragging) return;
    const platform = this.attachedPlatform;
    if (platform) {
      this.stepOnPlatform(platform, dt);
      return;
    }
    if (this.isGrounded) {
      // A walking pet stops at the screen's edge rather than turning.
      this.x += this.vx * dt;
      this.y = Math.min(this.y, this.pageFloor());
      this.clampX();
      return;
    }
    const previousY = this.y;
    this.vy += this.gravity * dt;
    this.x += this.vx * dt;
    this.y += this.vy * dt;
    this.vx *= this.dragFriction ** (dt * 60);
    if (!(this.vy > 0 && this.walkOnWindows && this.landOnWindow(previousY))) this.hitFloor();
    this.clampX();
  }

  private stepOnPlatform(platform: Platform, dt: number): void {
    this.isGrounded = true;
    this.y = platform.y - PET_STAND_HEIGHT;
    if (this.vx !== 0) this.platformOffsetX += this.vx * dt;
    const end = platformOffsetEnd(platform.width);
    if (this.platformOffsetX <= OFFSET_MIN) {
      this.platformOffsetX = OFFSET_MIN;
      this.walkDirection = 1;
      if (this.vx < 0) this.vx = -this.vx;
    } else if (this.platformOffsetX >= end) {
      this.platformOffsetX = end;
      this.walkDirection = -1;
      if (this.vx > 0) this.vx = -this.vx;
    }
    this.x = platform.x + this.platformOffsetX;
  }

  private landOnWindow(previousY: number): boolean {
    for (const platform of this.platforms) {
      const top = platform.y - PET_STAND_HEIGHT;
      if (
        previousY <= top + LANDING_TOLERANCE &&
        this.y >= top &&
        this.x >= platform.x - BAND_LEFT &&
        this.x <= platform.x + platform.width - BAND_RIGHT
      ) {
        const impact = Math.abs(this.vy);
        this.y = top;
        this.attachedPlatform = platform;
        this.platformOffsetX = clamp(
          this.x - platform.x,
          OFFSET_MIN,
          platformOffsetEnd(platform.width),
        );
        this.isGrounded = true;
        this.vx = 0;
        this.vy = 0;
        if (impact > LAND_SPEED) this.onLand(impact);
        return true;
      }
    }
    return false;
  }

  private hitFloor(): void {
    const floor = this.floorY();
    if (this.y < floor) return;
    this.y = floor;
    const impact = Math.abs(this.vy);
    if (impact > BOUNCE_SPEED) {
      this.vy = -impact * this.bounce;
      this.onLand(impact);
    } else {
      this.vx = 0;
      this.vy = 0;
      this.isGrounded = true;
      if (impact > LAND_SPEED) this.onLand(impact);
    }
  }

  private fallFromPlatform(): void {
    this.attachedPlatform = null;
    this.isGrounded = false;
    this.vy = DROP_SPEED;
  }

  private clampX(): void {
    const right = Math.max(MIN_RIGHT_LIMIT, this.viewport().width - EDGE_RIGHT_MARGIN);
    this.x = clamp(this.x, EDGE_LEFT, right);
  }

  private pageFloor(): number {
    return computeGroundY(this.viewport().height);
  }
}
