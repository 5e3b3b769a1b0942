// The animated music bars, advanced only while a shown slot holds them.
import type { FrameSource } from "../../app/frame-source";

/** Bar heights in px as style texts, built once so that frames allocate nothing. */
const PX = Array.from({ length: 32 }, (_, i) => `${i}px`);

/** One set of bars and the sine that moves them. */
export interface BarSet {
  bars: readonly HTMLElement[];
  /** Radians per ms of the page clock. */
  speed: number;
  /** Radians between neighbouring bars. */
  spread: number;
  /** Height at the trough and the swing above it, px. */
  base: number;
  swing: number;
}

/** The height of bar `i` of `set` at time `t` (ms), whole px. */
export function barHeight(set: BarSet, i: number, t: number): number {
  return Math.round(set.base + (Math.sin(t * set.speed + i * set.spread) * 0.5 + 0.5) * set.swing);
}

/**
 * Moves the music bars on animation frames, only while music plays and a set
 * of bars is on show; otherwise no frame is requested and the bars keep their
 * last heights.
 */
export class Waveform {
  private shown: BarSet | null = null;
  private framePending = false;
  private readonly heights = new Map<HTMLElement, number>();

  constructor(private readonly frames: FrameSource) {}

  /** The bars on show while music plays, or null to stop. */
  show(set: BarSet | null): void {
    this.shown = set;
    if (set && !this.framePending) {
      this.framePending = true;
      this.frames.requestFrame(this.frame);
    }
  }

  isRunning(): boolean {
    return this.framePending;
  }

  private readonly frame = (t: number): void => {
    this.framePending = false;
    const set = this.shown;
    if (!set) return;
    for (let i = 0; i < set.bars.length; i += 1) {
      const bar = set.bars[i];
      const h = barHeight(set, i, t);
      if (this.heights.get(bar) === h) continue;
      this.heights.set(bar, h);
      bar.style.height = PX[h];
    }
    this.framePending = true;
    this.frames.requestFrame(this.frame);
  };
}
