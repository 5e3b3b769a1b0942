// The free pet as the host's view clip sees it: part by part, close to what it draws.
import type { PlacedForm } from "./outline-forms";
import {
  computedTransform,
  moved,
  multiplied,
  outlineAround,
  type Affine,
  type Point,
} from "./part-outline";

/** The free pet's container; its parts are measured instead of its box. */
export const FREE_PET = ".pelko-pet-container.full-mode";
const PET_PART_REACH = 3;
const ROUND_PARTS = new Set(["pet-body", "pet-head"]);
/** Painted by the host beneath the page (see ground-shadow.ts), never clipped by the shapes. */
const GROUND_SHADOW = "pet-shadow";
/** Drawn shapes are followed every this many units of their length... */
const SAMPLE_STEP = 1.5;
const MAX_SAMPLES = 256;
/** ...which strays this far inside their curves at most, in the shape's own units. */
const SAMPLE_SLACK = 0.1;
/** How far a part's outline may stand from where its box says it is, px. */
const PLACE_TOLERANCE_PX = 1.5;

export interface PetPartShapes {
  /** Five numbers a part drawn as a box: x, y, width, height and corner radius, page px. */
  shapes: number[];
  /** Outlines of the parts: their corners in the parts' own units and the maps that place them. */
  forms: PlacedForm[];
  /** The ground shadow's spot (see `groundShadowSpot`); empty while it shows nothing. */
  ground: number[];
}

/** A box in an element's own units, as getBBox gives it. */
interface OwnBox {
  x: number;
  y: number;
  width: number;
  height: number;
}

interface LocalOutline {
  /** The part's box in its own units when the outline was taken. */
  box: OwnBox;
  /** The outline's corners in the part's own units. */
  corners: number[];
}

interface ShapeOutline {
  /** The shape's box in its own units and its stroke's half width when the outline was taken. */
  box: OwnBox;
  stroke: number;
  /** The outline's corners in the shape's own units; null where it draws nothing to follow. */
  corners: number[] | null;
}

type Geometry = SVGGraphicsElement & {
  getTotalLength(): number;
  getPointAtLength(at: number): DOMPoint;
};

const outlines = new WeakMap<Element, LocalOutline>();
const shapeOutlines = new WeakMap<Element, ShapeOutline>();
/** Drawn things that are not shapes to follow. */
const BOXED_ELEMENTS = new Set(["text", "image", "use", "foreignobject"]);

/** One drawn part of the figure as the engine lays it out now. */
export type MeasuredPart =
  /** Not displayed. */
  | { kind: "hidden" }
  /** Displayed, with an empty box. */
  | { kind: "empty" }
  /** Its outline: `corners` in its own units, `ctm` the map from them to the figure's viewport. */
  | { kind: "outline"; ctm: Affine; corners: readonly number[] }
  /** Five numbers (see `PetPartShapes.shapes`), for a part whose outline cannot be followed. */
  | { kind: "box"; shape: number[] };

/**
 * One of the figure's drawn layers as a close outline: the convex polygon
 * around the shapes it draws, strokes included, turned and placed as the
 * layer is now. Where that cannot be worked out (an engine without SVG
 * geometry), the layer's box, the round ones rounded. Where the pet walks,
 * the view's old pixels between a part's edge and its box showed as a band
 * on the side it came from; around an outline there is at most a pixel.
 * `placement` maps the figure's viewport to the page (see `containerPlacement`).
 */
export function measurePart(win: Window, part: Element, placement: Affine | null): MeasuredPart {
  if (win.getComputedStyle(part).display === "none") return { kind: "hidden" };
  const box = part.getBoundingClientRect();
  if (box.width <= 0 || box.height <= 0) return { kind: "empty" };
  const outline = placement && partOutline(win, part, placement, box);
  if (outline) return { kind: "outline", ...outline };
  const width = Math.ceil(box.width + 2 * PET_PART_REACH);
  const height = Math.ceil(box.height + 2 * PET_PART_REACH);
  const shape = [
    Math.floor(box.left - PET_PART_REACH),
    Math.floor(box.top - PET_PART_REACH),
    width,
    height,
    ROUND_PARTS.has(part.id) ? Math.min(width, height) / 2 : 0,
  ];
  return { kind: "box", shape };
}

/** Whether `part` is the figure's ground shadow, which the host paints beneath the page. */
export const isGroundShadow = (part: Element) => part.id === GROUND_SHADOW;

/** The map from the figure's viewport (the container's box) to the page, its transform included. */
export function containerPlacement(win: Window, container: Element): Affine | null {
  if (!(container instanceof HTMLElement)) return null;
  const style = win.getComputedStyle(container);
  const turn = computedTransform(style.transform) ?? parsedTransform(win, style.transform);
  if (!turn) return null;
  const parent = container.offsetParent;
  const origin = parent?.getBoundingClientRect() ?? { left: 0, top: 0 };
  const left = origin.left + (parent?.clientLeft ?? 0) + container.offsetLeft;
  const top = origin.top + (parent?.clientTop ?? 0) + container.offsetTop;
  const [ox = 0, oy = 0] = style.transformOrigin.split(" ").map((v) => Number.parseFloat(v) || 0);
  return multiplied(multiplied(moved(left + ox, top + oy), turn), moved(-ox, -oy));
}

/** A transform the hand reading does not know, read by the engine; null without one. */
function parsedTransform(win: Window, value: string): Affine | null {
  const Matrix = (win as Window & typeof globalThis).DOMMatrix;
  return typeof Matrix === "function" ? new Matrix(value) : null;
}

const sameBox = (a: OwnBox, b: OwnBox) =>
  a.x === b.x && a.y === b.y && a.width === b.width && a.height === b.height;

/**
 * The corners of the outline last taken of `part` while its box in its own
 * units is still the one they were taken at (as `measurePart` would reuse
 * them); null once it differs or none was taken.
 */
export function keptCorners(part: Element): readonly number[] | null {
  const local = outlines.get(part);
  if (!local || typeof (part as SVGGraphicsElement).getBBox !== "function") return null;
  return sameBox(local.box, (part as SVGGraphicsElement).getBBox()) ? local.corners : null;
}

/**
 * The part's outline in its own units and its map to the figure's viewport,
 * or null where it does not sit where its box on the page says.
 */
function partOutline(
  win: Window,
  element: Element,
  placement: Affine,
  box: DOMRect,
): { ctm: Affine; corners: readonly number[] } | null {
  const part = element as SVGGraphicsElement;
  if (typeof part.getCTM !== "function" || typeof part.getBBox !== "function") return null;
  const ctm = part.getCTM();
  if (!ctm) return null;
  const own = part.getBBox();
  let local = outlines.get(part);
  // A part that shows other shapes (another eye, an open mouth) or moves
  // what it holds (a pupil, a blink) has another box.
  if (!local || !sameBox(local.box, own)) {
    const taken = takeOutline(win, part, ctm);
    if (!taken) return null;
    local = { box: { x: own.x, y: own.y, width: own.width, height: own.height }, corners: taken };
    outlines.set(part, local);
  }
  const toPage = multiplied(placement, ctm);
  const cx = local.box.x + local.box.width / 2;
  const cy = local.box.y + local.box.height / 2;
  const x = toPage.a * cx + toPage.c * cy + toPage.e;
  const y = toPage.b * cx + toPage.d * cy + toPage.f;
  const near =
    Math.abs(x - (box.left + box.width / 2)) <= PLACE_TOLERANCE_PX &&
    Math.abs(y - (box.top + box.height / 2)) <= PLACE_TOLERANCE_PX;
  const { a, b, c, d, e, f } = ctm;
  return near ? { ctm: { a, b, c, d, e, f }, corners: local.corners } : null;
}

/**
 * The outline around what `part` draws, in its own units: around the
 * outlines of the shapes it holds, each kept until that shape changes, so
 * that a part whose shapes only move (a pupil looking about, a blink) costs
 * no more than mapping their corners.
 */
function takeOutline(win: Window, part: SVGGraphicsElement, ctm: DOMMatrix): number[] | null {
  const toPart = ctm.inverse();
  const points: Point[] = [];
  for (const el of Array.from(part.querySelectorAll("*"))) {
    const shape = el as Geometry;
    if (typeof shape.getCTM !== "function") continue;
    const corners = shapeOutline(win, shape);
    if (!corners) continue;
    const own = shape.getCTM();
    if (!own) continue;
    const m = multiplied(toPart, own);
    for (let i = 0; i + 1 < corners.length; i += 2) {
      const x = corners[i]!;
      const y = corners[i + 1]!;
      points.push([m.a * x + m.c * y + m.e, m.b * x + m.d * y + m.f]);
    }
  }
  if (points.length < 3) return null;
  return outlineAround(points, 0);
}

/**
 * The outline around what one shape draws, its stroke included, in its own
 * units; null where nothing can be followed. The host shows every pixel an
 * outline touches, which holds the edges' anti-aliasing.
 */
function shapeOutline(win: Window, shape: Geometry): number[] | null {
  const boxed = BOXED_ELEMENTS.has(shape.tagName.toLowerCase());
  if (!boxed && typeof shape.getTotalLength !== "function") return null;
  const { x, y, width, height } = shape.getBBox();
  const box = { x, y, width, height };
  const style = win.getComputedStyle(shape);
  const stroke =
    style.stroke && style.stroke !== "none" ? (Number.parseFloat(style.strokeWidth) || 0) / 2 : 0;
  const kept = shapeOutlines.get(shape);
  if (kept && kept.stroke === stroke && sameBox(kept.box, box)) return kept.corners;
  const points: Point[] = [];
  if (boxed) {
    // Glyphs and pictures are not followed: their boxes hold them.
    if (width > 0 && height > 0)
      points.push([x, y], [x + width, y], [x + width, y + height], [x, y + height]);
  } else {
    const length = shape.getTotalLength();
    const count = length > 0 ? Math.min(MAX_SAMPLES, Math.ceil(length / SAMPLE_STEP)) : 0;
    for (let i = 0; length > 0 && i <= count; i++) {
      const p = shape.getPointAtLength((i * length) / count);
      points.push([p.x, p.y]);
    }
  }
  const corners = points.length > 0 ? outlineAround(points, stroke + SAMPLE_SLACK) : null;
  shapeOutlines.set(shape, { box, stroke, corners });
  return corners;
}
