// The coloured glow around the island while music plays, and its slow breathing.
import type { FrameSource } from "../app/frame-source";
import type { HostSpots } from "./host-spots";
import type { Rgb } from "./particle-field";

/** One breath, from the smallest glow to the largest or back, ms. */
const BREATH_MS = 5000;
const SMALLEST_SCALE = 1.04;
const LARGEST_SCALE = 1.16;
/**
 * The breathing glow is a soft blur whose edge moves about a pixel a tenth
 * of a second; writing it more often would only repaint what looks the same.
 */
const WRITE_EVERY_MS = 100;
/**
 * The glow's colour: the track's colour made more vivid and brighter, as a
 * saturation of 2 and a brightness of 1.22 (the middle of its breath) do.
 */
const SATURATION = 2;
const BRIGHTNESS = 1.22;

/** `rgb` with its saturation multiplied by `amount`, as the CSS filter `saturate` does. */
export function saturate({ r, g, b }: Rgb, amount: number): Rgb {
  const s = amount;
  return {
    r: (0.213 + 0.787 * s) * r + (0.715 - 0.715 * s) * g + (0.072 - 0.072 * s) * b,
    g: (0.213 - 0.213 * s) * r + (0.715 + 0.285 * s) * g + (0.072 - 0.072 * s) * b,
    b: (0.213 - 0.213 * s) * r + (0.715 - 0.715 * s) * g + (0.072 + 0.928 * s) * b,
  };
}

/** The glow's colour for a track's colour, whole numbers within 0..255. */
export function glowColour(primary: Rgb): Rgb {
  const vivid = saturate(primary, SATURATION);
  const channel = (c: number) => Math.round(Math.min(255, Math.max(0, c * BRIGHTNESS)));
  return { r: channel(vivid.r), g: channel(vivid.g), b: channel(vivid.b) };
}

/** The glow's scale `ms` into its breathing: eased from the smallest to the largest and back. */
export function breathScale(ms: number): number {
  const half = (ms / BREATH_MS) % 2;
  const along = half <= 1 ? half : 2 - half;
  const eased = 0.5 - 0.5 * Math.cos(Math.PI * along);
  return SMALLEST_SCALE + (LARGEST_SCALE - SMALLEST_SCALE) * eased;
}

/** The glow's opacity while shown, as the style sheet sets it. */
export const SHOWN_OPACITY = 0.72;
/** The glow fades in and out over this long (the style sheet's transition). */
export const FADE_MS = 600;
/** Its scale while it does not breathe (the style sheet's at rest). */
export const RESTING_SCALE = 0.95;
/** How far the glow reaches beyond the pill's box on each side, px (the style sheet's inset). */
export const REACH = 72;

/** The pill's box on the page, px. */
export interface IslandBox {
  left: number;
  top: number;
  width: number;
  height: number;
}

/**
 * Where the host paints the glow in the page's place (see host-spots.ts):
 * its spots, and the pill's box that the glow surrounds.
 */
export interface HostGlow {
  spots: HostSpots;
  box: () => IslandBox;
}

/**
 * A soft glow in the track's colour behind and over the pill while music
 * plays. It is painted as a ready-made soft gradient (a blur filter would be
 * worked out again on every repaint of anything near the pill) and breathes
 * a few times a second on the page's frames. With a host layer it is not
 * painted by the page: each write hands the host the glow as a spot, its
 * fades worked out here.
 */
export class AmbientGlow {
  readonly el: HTMLDivElement;
  private active = false;
  private hidden = false;
  private framePending = false;
  /** The timer that waits out the gap between two writes, or null. */
  private timer: number | null = null;
  private startedAt: number | null = null;
  private rgb: Rgb = { r: 0, g: 0, b: 0 };
  private scale = RESTING_SCALE;
  /** The host's glow fades from `fadeFrom` towards the shown opacity or none. */
  private fadeFrom = 0;
  private fadeStartedAt: number | null = null;

  constructor(
    doc: Document,
    private readonly frames: FrameSource,
    private readonly host: HostGlow | null = null,
  ) {
    this.el = doc.createElement("div");
    this.el.className = "island-music-ambient-glow";
  }

  /** Glows in `primary`'s colour, breathing from now on. */
  show(primary: Rgb): void {
    this.rgb = glowColour(primary);
    const { r, g, b } = this.rgb;
    this.el.style.setProperty("--glow-rgb", `${r}, ${g}, ${b}`);
    this.el.classList.add("active");
    if (this.active) return;
    this.startFade();
    this.active = true;
    this.startedAt = null;
    this.requestFrame();
  }

  /** Fades out; the breathing stops. */
  hide(): void {
    if (this.active) this.startFade();
    this.active = false;
    this.scale = RESTING_SCALE;
    this.cancelTimer();
    this.el.classList.remove("active");
    this.el.style.transform = "";
    // The host's glow fades on the page's frames.
    if (this.host && this.opacity() > 0) this.requestFrame();
  }

  /** While hidden the breathing waits. */
  setHidden(hidden: boolean): void {
    this.hidden = hidden;
    if (hidden) {
      this.cancelTimer();
      this.host?.spots.setGlow(null);
    } else if (this.active || (this.host && this.opacity() > 0)) {
      this.requestFrame();
    }
  }

  isBreathing(): boolean {
    return this.framePending || this.timer !== null;
  }

  /** The opacity the glow fades from, where it is now. */
  private startFade(): void {
    this.fadeFrom = this.opacity();
    this.fadeStartedAt = this.frames.now();
  }

  /** The host's glow's opacity now, along its fade. */
  private opacity(): number {
    const target = this.active ? SHOWN_OPACITY : 0;
    if (this.fadeStartedAt === null) return target;
    const along = Math.min(1, (this.frames.now() - this.fadeStartedAt) / FADE_MS);
    const eased = 1 - (1 - along) ** 3;
    return this.fadeFrom + (target - this.fadeFrom) * eased;
  }

  private requestFrame(): void {
    if (this.framePending || this.timer !== null || this.hidden) return;
    this.framePending = true;
    this.frames.requestFrame(this.frame);
  }

  private cancelTimer(): void {
    if (this.timer === null) return;
    this.frames.cancelDelay(this.timer);
    this.timer = null;
  }

  private readonly frame = (timeMs: number): void => {
    this.framePending = false;
    if (this.hidden) return;
    if (this.active) {
      this.startedAt ??= timeMs;
      this.scale = breathScale(timeMs - this.startedAt);
      if (!this.host) this.el.style.transform = `scale(${this.scale.toFixed(3)})`;
    }
    if (this.host) this.writeToHost();
    const fading = this.host !== null && !this.active && this.opacity() > 0;
    if (!this.active && !fading) return;
    // The next write waits on a timer, then takes the frame the other moving parts share.
    this.timer = this.frames.afterDelay(WRITE_EVERY_MS, () => {
      this.timer = null;
      this.requestFrame();
    });
  };

  private writeToHost(): void {
    const host = this.host;
    if (!host) return;
    const alpha = this.opacity();
    if (alpha <= 0) {
      host.spots.setGlow(null);
      return;
    }
    const box = host.box();
    host.spots.setGlow({
      cx: box.left + box.width / 2,
      cy: box.top + box.height / 2,
      rx: (box.width / 2 + REACH) * this.scale,
      ry: (box.height / 2 + REACH) * this.scale,
      rgb: this.rgb,
      alpha,
    });
  }
}
