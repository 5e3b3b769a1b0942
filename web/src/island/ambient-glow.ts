// The coloured glow around the island while music plays, and its slow breathing.
import type { FrameSource } from "../app/frame-source";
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

/**
 * A soft glow in the track's colour behind and over the pill while music
 * plays. It is painted as a ready-made soft gradient (a blur filter would be
 * worked out again on every repaint of anything near the pill) and breathes
 * a few times a second on the page's frames.
 */
export class AmbientGlow {
  readonly el: HTMLDivElement;
  private active = false;
  private hidden = false;
  private framePending = false;
  /** The timer that waits out the gap between two writes, or null. */
  private timer: number | null = null;
  private startedAt: number | null = null;

  constructor(
    doc: Document,
    private readonly frames: FrameSource,
  ) {
    this.el = doc.createElement("div");
    this.el.className = "island-music-ambient-glow";
  }

  /** Glows in `primary`'s colour, breathing from now on. */
  show(primary: Rgb): void {
    const { r, g, b } = glowColour(primary);
    this.el.style.setProperty("--glow-rgb", `${r}, ${g}, ${b}`);
    this.el.classList.add("active");
    if (this.active) return;
    this.active = true;
    this.startedAt = null;
    this.requestFrame();
  }

  /** Fades out; the breathing stops. */
  hide(): void {
    this.active = false;
    this.cancelTimer();
    this.el.classList.remove("active");
    this.el.style.transform = "";
  }

  /** While hidden the breathing waits. */
  setHidden(hidden: boolean): void {
    this.hidden = hidden;
    if (hidden) this.cancelTimer();
    else if (this.active) this.requestFrame();
  }

  isBreathing(): boolean {
    return this.framePending || this.timer !== null;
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
    if (!this.active || this.hidden) return;
    this.startedAt ??= timeMs;
    this.el.style.transform = `scale(${breathScale(timeMs - this.startedAt).toFixed(3)})`;
    // The next write waits on a timer, then takes the frame the other moving parts share.
    this.timer = this.frames.afterDelay(WRITE_EVERY_MS, () => {
      this.timer = null;
      this.requestFrame();
    });
  };
}
