// The pill's outer shadow as boxes the host paints beneath the page, where the page draws none,
// and its dimmed opacity, which the host gives the pill the page draws opaque.
import type { PaintChannel } from "../bridge/host-paint";
import { listenDom } from "../lifecycle/disposables";
import { Feature } from "../lifecycle/feature";

/** One outer shadow as the style sheet gives it: offset, blur radius and colour. */
export interface ShadowSpec {
  dx: number;
  dy: number;
  blur: number;
  rgb: readonly [number, number, number];
  alpha: number;
}

const BLACK = [0, 0, 0] as const;
const MINT = [168, 232, 213] as const;

/** The style sheet's outer shadows of the pill in each of its looks (island.css). */
export const PILL_SHADOWS = {
  resting: [
    { dx: 0, dy: 14, blur: 38, rgb: BLACK, alpha: 0.55 },
    { dx: 0, dy: 4, blur: 12, rgb: BLACK, alpha: 0.4 },
  ],
  hovered: [{ dx: 0, dy: 18, blur: 46, rgb: BLACK, alpha: 0xa6 / 255 }],
  emptyHovered: [{ dx: 0, dy: 0, blur: 16, rgb: MINT, alpha: 0x40 / 255 }],
  docking: [{ dx: 0, dy: 0, blur: 24, rgb: MINT, alpha: 0x73 / 255 }],
} satisfies Record<string, ShadowSpec[]>;

/** The pill's look, as its classes and the pointer make it. */
export interface PillLook {
  hovered: boolean;
  hidden: boolean;
  emptyOutside: boolean;
  docking: boolean;
}

/**
 * The outer shadows of a pill that looks so, and the opacity they are drawn
 * at: the pill's own, as the style sheet gives it (island.css).
 */
export function pillShadows(look: PillLook): { specs: readonly ShadowSpec[]; opacity: number } {
  if (look.hidden) return { specs: [], opacity: 0 };
  const opacity = look.emptyOutside ? (look.hovered ? 0.95 : 0.7) : 1;
  if (look.docking) return { specs: PILL_SHADOWS.docking, opacity };
  if (look.emptyOutside) {
    return { specs: look.hovered ? PILL_SHADOWS.emptyHovered : PILL_SHADOWS.resting, opacity };
  }
  return { specs: look.hovered ? PILL_SHADOWS.hovered : PILL_SHADOWS.resting, opacity };
}

/** Ten numbers a shadow, as the host reads them: box, radius, blur, colour and alpha. */
export function shadowNumbers(
  box: { left: number; top: number; width: number; height: number },
  radius: number,
  specs: readonly ShadowSpec[],
  opacity: number,
): number[] {
  const numbers: number[] = [];
  if (!(box.width > 0 && box.height > 0) || opacity <= 0) return numbers;
  for (const spec of specs) {
    numbers.push(box.left + spec.dx, box.top + spec.dy, box.width, box.height, radius, spec.blur);
    numbers.push(...spec.rgb, spec.alpha * opacity);
  }
  return numbers;
}

/**
 * Six numbers for the host to show the pill at `opacity` (box, radius,
 * alpha), none while it shows whole or not at all.
 */
export function fadedNumbers(
  box: { left: number; top: number; width: number; height: number },
  radius: number,
  opacity: number,
): number[] {
  if (!(box.width > 0 && box.height > 0) || opacity <= 0 || opacity >= 1) return [];
  return [box.left, box.top, box.width, box.height, radius, opacity];
}

/**
 * Hands the pill's outer shadow to the host whenever the pill's box, its
 * look or the pointer over it changes (the style sheet draws none on this
 * path: see island.css). Told of size changes by the island; class changes
 * and the pointer it watches itself. The dimmed pill's opacity goes with
 * them: drawn translucent, the pill would darken wherever the page repaints
 * it (the music bars), so the style sheet draws it opaque on this path and
 * the host fades it.
 */
export class IslandShadow extends Feature {
  private hovered = false;
  private sent = "";

  constructor(
    private readonly el: HTMLElement,
    private readonly paint: PaintChannel,
  ) {
    super();
  }

  override start(): void {
    this.own(listenDom(this.el, "mouseenter", () => this.setHovered(true)));
    this.own(listenDom(this.el, "mouseleave", () => this.setHovered(false)));
    const view = this.el.ownerDocument.defaultView;
    if (view) this.own(listenDom(view, "resize", () => this.sync()));
    const classes = new MutationObserver(() => this.sync());
    classes.observe(this.el, { attributes: true, attributeFilter: ["class"] });
    // Hidden for a full-screen window, the layers go and the shadow with them.
    classes.observe(this.el.ownerDocument.body, { attributes: true, attributeFilter: ["class"] });
    this.own(() => classes.disconnect());
    this.own(() => this.paint({ shadows: [], faded: [] }));
    this.sync();
  }

  /** Sends the shadow as the pill now shows, unless the host has it already. */
  sync(): void {
    const list = this.el.classList;
    const { specs, opacity } = pillShadows({
      hovered: this.hovered,
      hidden:
        list.contains("hidden-outside") ||
        !this.el.isConnected ||
        this.el.ownerDocument.body.classList.contains("fullscreen-hidden"),
      emptyOutside: list.contains("empty-outside"),
      docking: list.contains("docking-ready"),
    });
    const radius = Number.parseFloat(this.el.style.borderRadius) || 0;
    const box = this.el.getBoundingClientRect();
    const message = {
      shadows: shadowNumbers(box, radius, specs, opacity),
      faded: fadedNumbers(box, radius, opacity),
    };
    const key = JSON.stringify(message);
    if (key === this.sent) return;
    this.sent = key;
    this.paint(message);
  }

  private setHovered(hovered: boolean): void {
    this.hovered = hovered;
    this.sync();
  }
}
