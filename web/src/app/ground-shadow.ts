// The free pet's ground shadow as a soft spot that the host paints beneath the page.
import { parseColour } from "../island/host-spots";

/**
 * The figure's gradient: its colour at the centre, fading evenly to nothing
 * at the ellipse's edge (see the figure's shadow layer).
 */
export const GROUND_BRUSH: readonly number[] = [0, 1, 1, 0];
/** The colour while the gradient resolves to none: the style sheets' `--pet-ground-shadow`. */
export const GROUND_SHADOW_FALLBACK = { r: 45, g: 62, b: 54, a: 0.16 };

/**
 * Nine numbers (see `SpotFrameMessage`) for the ground shadow `part` of a
 * figure shows now: its ellipse as laid out, in the colour its gradient
 * resolves to, at the opacity it and what holds it have; none while it shows
 * nothing. `around` is the opacity the figure's container is drawn at, its
 * own and its ancestors' (by default worked out here). On the software path
 * the page keeps its own shadow hidden: drawn again under every blink, it
 * would darken in the host's view.
 */
export function groundShadowSpot(win: Window, part: Element, around?: number): number[] {
  const box = part.getBoundingClientRect();
  if (!(box.width > 0 && box.height > 0)) return [];
  let opacity = around ?? 1;
  const container = around === undefined ? null : part.closest("svg")?.parentElement;
  for (
    let node: Element | null = part;
    node && node !== win.document.documentElement && node !== container;
  ) {
    const style = win.getComputedStyle(node);
    if (style.display === "none") return [];
    opacity *= Number.parseFloat(style.opacity || "1");
    node = node.parentElement;
  }
  const stop = part.closest("svg")?.querySelector("radialGradient stop");
  const colour =
    (stop && parseColour(win.getComputedStyle(stop).stopColor ?? "")) || GROUND_SHADOW_FALLBACK;
  const alpha = colour.a * opacity;
  if (!(alpha >= 0.5 / 255)) return [];
  // A soft ellipse looks the same a fraction of a pixel or of a grey level
  // away: rounded, a breathing pet's shadow is sent (and drawn) again only
  // when it visibly changes.
  return [
    half(box.left + box.width / 2),
    half(box.top + box.height / 2),
    half(box.width / 2),
    half(box.height / 2),
    colour.r,
    colour.g,
    colour.b,
    Math.min(255, Math.round(alpha * 255)) / 255,
    0,
  ];
}

const half = (px: number) => Math.round(px * 2) / 2;
