// Animation frames shared by every moving part of the page, at a lower pace while a costly scene runs.
import type { FrameSource, RefreshSource } from "./frame-source";

/** The display refresh the page is drawn at, frames a second. */
export const REFRESH_HZ = 60;
/** A refresh may come this early and still count as the one the pace waits for. */
const EARLY_MS = 4;
/**
 * Under a pace the wait for the next frame is a timer that ends this long
 * before the frame is due; the refresh after it runs the frame. An animation
 * frame that runs nothing still costs this web view a rendering pass.
 */
const TIMER_LEAD_MS = 1000 / REFRESH_HZ / 2;

/**
 * Hands every frame request of one display refresh the same frame, so all
 * that moves is drawn in one repaint. While any reason holds a pace, frames
 * come at most that many times a second (the lowest pace wins): a refresh
 * that comes too soon is passed over and nothing is drawn in it.
 */
export class PacedFrames implements FrameSource {
  private waiting: ((timeMs: number) => void)[] = [];
  private running: ((timeMs: number) => void)[] = [];
  private requested = false;
  private lastFrameMs = -Infinity;
  private readonly paces = new Map<string, number>();
  private fps = REFRESH_HZ;

  constructor(private readonly base: RefreshSource) {}

  requestFrame(callback: (timeMs: number) => void): void {
    this.waiting.push(callback);
    if (this.requested) return;
    this.requested = true;
    this.askForRefresh();
  }

  afterDelay(ms: number, callback: () => void): number {
    return this.base.afterDelay(ms, callback);
  }

  cancelDelay(handle: number): void {
    this.base.cancelDelay(handle);
  }

  now(): number {
    return this.base.now();
  }

  setPace(reason: string, framesPerSecond: number | null): void {
    if (framesPerSecond === null) this.paces.delete(reason);
    else this.paces.set(reason, framesPerSecond);
    this.fps = Math.min(REFRESH_HZ, ...this.paces.values());
  }

  get framesPerSecond(): number {
    return this.fps;
  }

  private get paced(): boolean {
    return this.fps < REFRESH_HZ;
  }

  /** The refresh that the next frame is due at: waits on a timer for most of a pace's gap. */
  private askForRefresh(): void {
    const wait = this.lastFrameMs + 1000 / this.fps - TIMER_LEAD_MS - this.base.now();
    if (!this.paced || !(wait > 0)) {
      this.base.requestFrame(this.onRefresh);
      return;
    }
    this.base.afterDelay(wait, this.onTimer);
  }

  private readonly onTimer = (): void => this.base.requestFrame(this.onRefresh);

  private readonly onRefresh = (timeMs: number): void => {
    // Unpaced, every refresh runs, whatever the display's rate.
    if (this.paced && timeMs - this.lastFrameMs < 1000 / this.fps - EARLY_MS) {
      this.askForRefresh();
      return;
    }
    this.requested = false;
    this.lastFrameMs = timeMs;
    // Requests made while the frame runs wait for the next one; the two lists
    // trade places so that frames allocate nothing.
    const due = this.waiting;
    this.waiting = this.running;
    this.running = due;
    for (let i = 0; i < due.length; i += 1) {
      try {
        due[i](timeMs);
      } catch (error) {
        // One failing part neither stops the others nor the frames.
        console.error("[PacedFrames] Error in a frame:", error);
      }
    }
    due.length = 0;
  };
}

/** The window's frames, paced. */
export function windowFrames(win: Window): FrameSource {
  return new PacedFrames({
    requestFrame: (callback) => void win.requestAnimationFrame(callback),
    afterDelay: (ms, callback) => win.setTimeout(callback, ms),
    cancelDelay: (handle) => win.clearTimeout(handle),
    now: () => win.performance.now(),
  });
}
