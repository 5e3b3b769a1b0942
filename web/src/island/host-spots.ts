// The music's glowing dots and ambient glow as soft spots that the host paints over the page.
import type { PaintChannel, SpotFrameMessage } from "../bridge/host-paint";
import { GLOW_BLUR, GLOW_REACH, RADIUS_STEP } from "./dot-sprites";
import type { Rgb } from "./particle-field";

/** A dot as the particles draw it: a disc of `radius` in `color` with its blurred glow. */
export interface DotSpot {
  x: number;
  y: number;
  radius: number;
  /** A CSS `rgba(r, g, b, a)` colour from the particles' palette. */
  color: string;
  alpha: number;
}

/** The glow: an ellipse centred at (`cx`, `cy`) with radii `rx`, `ry`, in page px. */
export interface GlowSpot {
  cx: number;
  cy: number;
  rx: number;
  ry: number;
  rgb: Rgb;
  alpha: number;
}

/** Fall-offs kept; a new palette replaces the old ones. */
const MAX_BRUSHES = 64;

/**
 * The glow's fall-off from its centre to its edge, as pairs of offset and
 * alpha: the style sheet's gradient for the glow painted by the page.
 */
export const GLOW_BRUSH: readonly number[] = [
  0, 0.12, 0.2, 0.1, 0.4, 0.058, 0.6, 0.022, 0.8, 0.007, 1, 0,
];

interface Colour {
  r: number;
  g: number;
  b: number;
  a: number;
}

/** `rgba(r, g, b, a)` or `rgb(r, g, b)`; null for anything else. */
export function parseColour(text: string): Colour | null {
  const match = /^rgba?\(\s*([\d.]+)\s*,\s*([\d.]+)\s*,\s*([\d.]+)\s*(?:,\s*([\d.]+)\s*)?\)$/.exec(
    text,
  );
  if (!match) return null;
  const channel = (value: string) => Math.min(255, Math.max(0, Number(value)));
  const a = match[4] === undefined ? 1 : Math.min(1, Math.max(0, Number(match[4])));
  return { r: channel(match[1]), g: channel(match[2]), b: channel(match[3]), a };
}

/** The complementary error function, to within 2e-7 (Numerical Recipes' erfc). */
function erfc(x: number): number {
  const z = Math.abs(x);
  const t = 1 / (1 + 0.5 * z);
  const r =
    t *
    Math.exp(
      -z * z -
        1.26551223 +
        t *
          (1.00002368 +
            t *
              (0.37409196 +
                t *
                  (0.09678418 +
                    t *
                      (-0.18628806 +
                        t *
                          (0.27886187 +
                            t *
                              (-1.13520398 +
                                t * (1.48851587 + t * (-0.82215223 + t * 0.17087277)))))))),
    );
  return x >= 0 ? r : 2 - r;
}

/**
 * A dot's fall-off over `radius + GLOW_REACH`: the disc in `colorAlpha` over
 * its own shadow blurred by `GLOW_BLUR` (a Gaussian of half that deviation),
 * as the canvas draws a filled circle with a shadow blur.
 */
export function dotBrush(radius: number, colorAlpha: number): number[] {
  const reach = radius + GLOW_REACH;
  const sigma = GLOW_BLUR / 2;
  const shadow = (d: number) => 0.5 * erfc((d - radius) / (sigma * Math.SQRT2));
  const disc = (d: number) => Math.min(1, Math.max(0, radius + 0.5 - d));
  const alphaAt = (d: number) => {
    const core = colorAlpha * disc(d);
    return core + colorAlpha * shadow(d) * (1 - core);
  };
  const distances = [0, radius - 0.5, radius + 0.5, radius + 2, radius + 4, radius + 6, radius + 8];
  const brush: number[] = [];
  for (const d of distances) {
    if (d <= 0 && brush.length > 0) continue;
    brush.push(Math.max(0, d) / reach, Math.min(1, alphaAt(Math.max(0, d))));
  }
  brush.push(1, 0);
  return brush;
}

/**
 * Gathers the music's spots of one frame (the dots and the glow, set by
 * their own loops within the same frame) and hands them to the host at the
 * end of the task, as one frame of its layer. Brushes are worked out once
 * for each colour and radius step.
 */
export class HostSpots {
  private dots: DotSpot[] = [];
  private glow: GlowSpot | null = null;
  private flushPending = false;
  /** Whether the host's layer shows nothing: an empty frame need not be sent again. */
  private hostEmpty = true;
  private readonly colours = new Map<string, Colour | null>();
  private readonly dotBrushes = new Map<string, number[]>();

  constructor(
    private readonly paint: PaintChannel,
    private readonly defer: (task: () => void) => void = (task) => queueMicrotask(task),
  ) {}

  setDots(dots: readonly DotSpot[]): void {
    this.dots = dots.slice();
    this.scheduleFlush();
  }

  setGlow(glow: GlowSpot | null): void {
    this.glow = glow && { ...glow, rgb: { ...glow.rgb } };
    this.scheduleFlush();
  }

  private scheduleFlush(): void {
    if (this.flushPending) return;
    this.flushPending = true;
    this.defer(() => {
      this.flushPending = false;
      const frame = this.frame();
      const empty = frame.items.length === 0;
      if (empty && this.hostEmpty) return;
      this.hostEmpty = empty;
      this.paint({ spots: frame });
    });
  }

  /** The frame the host paints: the glow beneath, the dots over it. */
  frame(): SpotFrameMessage {
    const brushes: number[][] = [];
    const brushIndex = new Map<number[] | readonly number[], number>();
    const indexOf = (brush: number[] | readonly number[]) => {
      let index = brushIndex.get(brush);
      if (index === undefined) {
        index = brushes.length;
        brushes.push(brush.slice());
        brushIndex.set(brush, index);
      }
      return index;
    };
    const items: number[] = [];
    const glow = this.glow;
    if (glow && glow.alpha > 0 && glow.rx > 0 && glow.ry > 0) {
      const { r, g, b } = glow.rgb;
      items.push(glow.cx, glow.cy, glow.rx, glow.ry, r, g, b, Math.min(1, glow.alpha));
      items.push(indexOf(GLOW_BRUSH));
    }
    for (const dot of this.dots) {
      const colour = this.colour(dot.color);
      if (!colour || !(dot.alpha > 0) || !(dot.radius > 0)) continue;
      const step = Math.max(1, Math.round(dot.radius / RADIUS_STEP));
      const key = `${dot.color}|${step}`;
      let brush = this.dotBrushes.get(key);
      if (!brush) {
        if (this.dotBrushes.size >= MAX_BRUSHES) this.dotBrushes.clear();
        brush = dotBrush(step * RADIUS_STEP, colour.a);
        this.dotBrushes.set(key, brush);
      }
      const reach = step * RADIUS_STEP + GLOW_REACH;
      items.push(dot.x, dot.y, reach, reach, colour.r, colour.g, colour.b, Math.min(1, dot.alpha));
      items.push(indexOf(brush));
    }
    return { brushes, items };
  }

  private colour(text: string): Colour | null {
    let colour = this.colours.get(text);
    if (colour === undefined) {
      if (this.colours.size >= MAX_BRUSHES) this.colours.clear();
      colour = parseColour(text);
      this.colours.set(text, colour);
    }
    return colour;
  }
}
