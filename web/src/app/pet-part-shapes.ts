// The free pet as the host's view clip sees it: part by part, close to what it draws.
import { groundShadowSpot } from "./ground-shadow";
import { outlineAround, placedOutline, type Point } from "./part-outline";

/** The free pet's container; its parts are measured instead of its box. */
export const FREE_PET = ".pelko-pet-container.full-mode";
const PET_PART_REACH = 3;
const ROUND_PARTS = new Set(["pet-body", "pet-head"]);
/** Painted by the host beneath the page (see ground-shadow.ts), never clipped by the shapes. */
const GROUND_SHADOW = "pet-shadow";
/** Drawn shapes are followed every this many units of their length... */
const SAMPLE_STEP = 1.5;
const MAX_SAMPLES = 256;
/** ...which strays this far inside their curves at most, in the figure's units. */
const SAMPLE_SLACK = 0.1;
/** How far a part's outline may stand from where its box says it is, px. */
const PLACE_TOLERANCE_PX = 1.5;

export interface PetPartShapes {
  /** Five numbers a part drawn as a box: x, y, width, height and corner radius, page px. */
  shapes: number[];
  /** Outlines of the parts (see `placedOutline`): their count of corners, then the corners. */
  outlines: number[];
  /** The ground shadow's spot (see `groundShadowSpot`); empty while it shows nothing. */
  ground: number[];
}

interface LocalOutline {
  /** The part's box in its own units when the outline was taken. */
  box: string;
  /** The centre of that box. */
  centre: Point;
  /** The outline's corners in the part's own units. */
  corners: number[];
}

type Matrix = DOMMatrix;
type Geometry = SVGGraphicsElement & {
  getTotalLength(): number;
  getPointAtLength(at: number): DOMPoint;
};

const outlines = new WeakMap<Element, LocalOutline>();
/** Drawn things that are not shapes to follow. */
const BOXED_ELEMENTS = new Set(["text", "image", "use", "foreignobject"]);

/**
 * Each of the figure's drawn layers as a close outline: the convex polygon
 * around the shapes it draws, strokes included, turned and placed as the
 * layer is now. Where that cannot be worked out (an engine without SVG
 * geometry), the layer's box, the round ones rounded. Where the pet walks,
 * the view's old pixels between a part's edge and its box showed as a band
 * on the side it came from; around an outline there is at most a pixel.
 */
export function measurePetParts(win: Window, container: Element): PetPartShapes {
  const result: PetPartShapes = { shapes: [], outlines: [], ground: [] };
  const svg = container.querySelector("svg");
  if (!svg) return result;
  const placement = containerPlacement(win, container);
  for (const part of Array.from(svg.children)) {
    if (part.tagName.toLowerCase() === "defs") continue;
    if (part.id === GROUND_SHADOW) {
      result.ground = groundShadowSpot(win, part);
      continue;
    }
    if (win.getComputedStyle(part).display === "none") continue;
    const box = part.getBoundingClientRect();
    if (box.width <= 0 || box.height <= 0) continue;
    const outline = placement && partOutline(win, part, placement, box);
    if (outline) {
      result.outlines.push(...outline);
      continue;
    }
    const width = Math.ceil(box.width + 2 * PET_PART_REACH);
    const height = Math.ceil(box.height + 2 * PET_PART_REACH);
    result.shapes.push(
      Math.floor(box.left - PET_PART_REACH),
      Math.floor(box.top - PET_PART_REACH),
      width,
      height,
      ROUND_PARTS.has(part.id) ? Math.min(width, height) / 2 : 0,
    );
  }
  return result;
}

/** The map from the figure's viewport (the container's box) to the page, its transform included. */
function containerPlacement(win: Window, container: Element): Matrix | null {
  const Matrix = (win as Window & typeof globalThis).DOMMatrix;
  if (typeof Matrix !== "function" || !(container instanceof HTMLElement)) return null;
  const style = win.getComputedStyle(container);
  const parent = container.offsetParent;
  const origin = parent?.getBoundingClientRect() ?? { left: 0, top: 0 };
  const left = origin.left + (parent?.clientLeft ?? 0) + container.offsetLeft;
  const top = origin.top + (parent?.clientTop ?? 0) + container.offsetTop;
  const [ox = 0, oy = 0] = style.transformOrigin.split(" ").map((v) => Number.parseFloat(v) || 0);
  const turn =
    !style.transform || style.transform === "none" ? new Matrix() : new Matrix(style.transform);
  return new Matrix()
    .translate(left + ox, top + oy)
    .multiply(turn)
    .translate(-ox, -oy);
}

/** The part's outline on the page, or null where it does not sit where its box says. */
function partOutline(
  win: Window,
  element: Element,
  placement: Matrix,
  box: DOMRect,
): number[] | null {
  const part = element as SVGGraphicsElement;
  if (typeof part.getCTM !== "function" || typeof part.getBBox !== "function") return null;
  const ctm = part.getCTM();
  if (!ctm) return null;
  const own = part.getBBox();
  const key = `${own.x},${own.y},${own.width},${own.height}`;
  let local = outlines.get(part);
  // A part that shows other shapes (another eye, an open mouth) has another box.
  if (local?.box !== key) {
    const taken = takeOutline(win, part, ctm);
    if (!taken) return null;
    local = { box: key, centre: [own.x + own.width / 2, own.y + own.height / 2], corners: taken };
    outlines.set(part, local);
  }
  const toPage = placement.multiply(ctm);
  const [cx, cy] = local.centre;
  const x = toPage.a * cx + toPage.c * cy + toPage.e;
  const y = toPage.b * cx + toPage.d * cy + toPage.f;
  const near =
    Math.abs(x - (box.left + box.width / 2)) <= PLACE_TOLERANCE_PX &&
    Math.abs(y - (box.top + box.height / 2)) <= PLACE_TOLERANCE_PX;
  return near ? placedOutline(local.corners, toPage) : null;
}

/** The outline around what `part` draws, in its own units; null where nothing can be followed. */
function takeOutline(win: Window, part: SVGGraphicsElement, ctm: Matrix): number[] | null {
  const toPart = ctm.inverse();
  const points: Point[] = [];
  let stroke = 0;
  for (const el of Array.from(part.querySelectorAll("*"))) {
    const shape = el as Geometry;
    const boxed = BOXED_ELEMENTS.has(el.tagName.toLowerCase());
    if (typeof shape.getCTM !== "function") continue;
    if (!boxed && typeof shape.getTotalLength !== "function") continue;
    const own = shape.getCTM();
    if (!own) continue;
    const m = toPart.multiply(own);
    const add = (x: number, y: number) =>
      points.push([m.a * x + m.c * y + m.e, m.b * x + m.d * y + m.f]);
    if (boxed) {
      // Glyphs and pictures are not followed: their boxes hold them.
      const { x, y, width, height } = shape.getBBox();
      if (!(width > 0 && height > 0)) continue;
      add(x, y);
      add(x + width, y);
      add(x + width, y + height);
      add(x, y + height);
    } else {
      const length = shape.getTotalLength();
      if (!(length > 0)) continue;
      const count = Math.min(MAX_SAMPLES, Math.ceil(length / SAMPLE_STEP));
      for (let i = 0; i <= count; i++) {
        const p = shape.getPointAtLength((i * length) / count);
        add(p.x, p.y);
      }
    }
    const style = win.getComputedStyle(shape);
    if (style.stroke && style.stroke !== "none") {
      const scale = Math.sqrt(Math.abs(m.a * m.d - m.b * m.c));
      stroke = Math.max(stroke, ((Number.parseFloat(style.strokeWidth) || 0) * scale) / 2);
    }
  }
  if (points.length < 3) return null;
  // The host shows every pixel an outline touches, which holds the edges' anti-aliasing.
  return outlineAround(points, stroke + SAMPLE_SLACK);
}
