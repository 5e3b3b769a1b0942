// The free pet as the host's view clip sees it: part by part, close to what it draws.
import { groundShadowSpot } from "./ground-shadow";

/** The free pet's container; its parts are measured instead of its box. */
export const FREE_PET = ".pelko-pet-container.full-mode";
const PET_PART_REACH = 3;
const ROUND_PARTS = new Set(["pet-body", "pet-head"]);
/** Painted by the host beneath the page (see ground-shadow.ts), never clipped by the shapes. */
const GROUND_SHADOW = "pet-shadow";

export interface PetPartShapes {
  /** Five numbers a part: x, y, width, height and corner radius, page px. */
  shapes: number[];
  /** The ground shadow's spot (see `groundShadowSpot`); empty while it shows nothing. */
  ground: number[];
}

/**
 * The boxes of the figure's drawn layers, the round ones rounded: far closer
 * to what it draws than its box, so where it moves slowly little of where it
 * was shows around it.
 */
export function measurePetParts(win: Window, container: Element): PetPartShapes {
  const result: PetPartShapes = { shapes: [], ground: [] };
  const svg = container.querySelector("svg");
  if (!svg) return result;
  for (const part of Array.from(svg.children)) {
    if (part.tagName.toLowerCase() === "defs") continue;
    if (part.id === GROUND_SHADOW) {
      result.ground = groundShadowSpot(win, part);
      continue;
    }
    if (win.getComputedStyle(part).display === "none") continue;
    const box = part.getBoundingClientRect();
    if (box.width <= 0 || box.height <= 0) continue;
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
