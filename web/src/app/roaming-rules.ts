// The free pet's rules as pure functions: releases, the flight's easing, the falling star, window
// records in page px.
import type { WalkableWindow } from "../bridge/records";
import type { Platform, Velocity } from "./pet-physics";

export interface Point {
  x: number;
  y: number;
}

/** Half the free pet's 140 px box: distances are measured from its centre. */
const PET_HALF = 70;
/** Within this distance of the dock point the pointer makes the pet approach the island. */
export const APPROACH_RADIUS = 130;
/** An upward release faster than this, this close to the dock point, flies the pet in. */
const DOCK_FLING_SPEED = -400;
const DOCK_FLING_RADIUS = 320;
/** A press that moved less and was held shorter than these is a pat. */
const PAT_MAX_MOVE = 8;
const PAT_MAX_MS = 300;

export function petCentre(pos: Point): Point {
  return { x: pos.x + PET_HALF, y: pos.y + PET_HALF };
}

export function distance(a: Point, b: Point): number {
  return Math.hypot(a.x - b.x, a.y - b.y);
}

/** Cubic ease in and out over 0..1: the flight into the island. */
export function easeInOutCubic(a: number): number {
  return a < 0.5 ? 4 * a * a * a : 1 - (2 - 2 * a) ** 3 / 2;
}

export interface Release {
  /** The location was "approaching" when the button came up. */
  approaching: boolean;
  pointer: Point;
  dock: Point;
  fling: Velocity;
  /** How far the pointer moved between press and release, px. */
  moved: number;
  heldMs: number;
}

/** What letting go of the pet does: fly it into the island, pat it, or throw it. */
export function releaseOutcome(r: Release): "dock" | "pat" | "fling" {
  const toDock = distance(r.pointer, r.dock);
  if (
    r.approaching ||
    toDock < APPROACH_RADIUS ||
    (r.fling.vy < DOCK_FLING_SPEED && toDock < DOCK_FLING_RADIUS)
  ) {
    return "dock";
  }
  return r.moved < PAT_MAX_MOVE && r.heldMs < PAT_MAX_MS ? "pat" : "fling";
}

/**
 * Window records come in screen pixels; the pet works in page px. `scale` is
 * the work area's scale factor and `origin` the page's top-left corner on the
 * screen, in page px.
 */
export function toPlatforms(
  windows: readonly WalkableWindow[],
  scale: number,
  origin: Point,
): Platform[] {
  const s = scale > 0 ? scale : 1;
  return windows.map((w) => ({
    hwnd: w.hwnd,
    x: w.x / s - origin.x,
    y: w.y / s - origin.y,
    width: w.width / s,
  }));
}

/** A falling star: its top-left corner before the sway, its fall speed and sway phase. */
export interface Star {
  x: number;
  y: number;
  vy: number;
  phase: number;
}

const STAR_SIZE = 26;
const STAR_SWAY = 24;
const STAR_PHASE_RATE = 3.2;
export const STAR_TILT_DEG = 35;
export const STAR_SPEED = 115;
/** Where a star starts: 70 px from the top, 120 px or more from either side. */
export const STAR_TOP = 70;
export const STAR_SIDE = 120;
const STAR_CATCH_RADIUS = 58;
/** A star this far below the pet's top has reached its paws. */
const STAR_BELOW_TOP = 45;
const STAR_JUMP_MIN = 30;
const STAR_JUMP_MAX = 180;
/** Beyond this horizontal distance the pet walks to the star. */
export const STAR_REACH = 36;

export function advanceStar(star: Star, dt: number): void {
  star.y += STAR_SPEED * dt;
  star.phase += STAR_PHASE_RATE * dt;
}

/** Where the star is drawn: swayed sideways by its phase. */
export function starDrawnX(star: Star): number {
  return star.x + STAR_SWAY * Math.sin(star.phase);
}

export function starCentre(star: Star): Point {
  return { x: starDrawnX(star) + STAR_SIZE / 2, y: star.y + STAR_SIZE / 2 };
}

export function starCaught(star: Star, pet: Point): boolean {
  return (
    distance(starCentre(star), petCentre(pet)) < STAR_CATCH_RADIUS ||
    star.y >= pet.y + STAR_BELOW_TOP
  );
}

/** The star is high enough above the pet's centre to jump for. */
export function starWithinJump(star: Star, pet: Point): boolean {
  const above = petCentre(pet).y - starCentre(star).y;
  return above >= STAR_JUMP_MIN && above <= STAR_JUMP_MAX;
}
