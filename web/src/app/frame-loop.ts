// The page's one frame pump: runs the frame handlers and sleeps as long as the slowest motion
// allows.
import { listenDom } from "../lifecycle/disposables";
import { Feature } from "../lifecycle/feature";
import type { FrameSource } from "./frame-source";
import { REFRESH_HZ } from "./paced-frames";

const MIN_FRAME_DT = 0.001;
const MAX_FRAME_DT = 0.05;
/** The longest a ticking page sleeps between two frames, seconds. */
export const MAX_SLEEP_S = 0.25;
/**
 * The shortest timer, seconds. A wait under a frame still takes a timer: it
 * comes from slow motion about to show, and a lone animation frame costs this
 * web view far more than a timer (it runs the display refresh for a while).
 */
const MIN_SLEEP_S = 0.004;

/**
 * One frame: its time on the page clock and the time since the previous one,
 * seconds. Answers how long the page may wait before the next frame: 0 for
 * the next animation frame, a number of seconds for a timer (from
 * `MIN_SLEEP_S` to `MAX_SLEEP_S`), Infinity for none until something calls
 * `wake`.
 */
export type FrameHandler = (t: number, dt: number) => number;

/**
 * The page's one frame pump. It runs on animation frames while something
 * moves fast, on a timer while motion is too slow to show every frame, and
 * not at all while nothing moves, the page is hidden or a hold is set.
 */
export class FrameLoop extends Feature {
  /** Time of the previous frame, seconds. */
  lastTimeSec = 0;
  isRunning = false;
  private framePending = false;
  private timer: number | null = null;
  private readonly holds = new Set<string>();
  private readonly onAnimationFrame = (timeMs: number) => {
    this.framePending = false;
    this.tick(timeMs);
  };
  private readonly onTimer = () => {
    this.timer = null;
    this.tick(this.frames.now());
  };

  constructor(
    private readonly frames: FrameSource,
    private readonly onFrame: FrameHandler,
    private readonly doc?: Document,
  ) {
    super();
  }

  override start(): void {
    this.isRunning = true;
    this.lastTimeSec = this.frames.now() / 1000;
    const doc = this.doc;
    if (doc) {
      const follow = () => this.setHeld("page-hidden", doc.visibilityState === "hidden");
      this.own(listenDom(doc, "visibilitychange", follow));
      follow();
    }
    this.own(() => {
      this.isRunning = false;
      this.cancelTimer();
    });
    this.wake();
  }

  /** Asks for a frame as soon as possible: something changed that may move. */
  wake(): void {
    if (!this.isRunning || this.holds.size > 0 || this.framePending) return;
    this.cancelTimer();
    this.framePending = true;
    this.frames.requestFrame(this.onAnimationFrame);
  }

  /** While any hold is set no frame runs; the last one released wakes the loop. */
  setHeld(reason: string, held: boolean): void {
    if (held) {
      this.holds.add(reason);
      this.cancelTimer();
    } else if (this.holds.delete(reason) && this.holds.size === 0) {
      this.wake();
    }
  }

  get isHeld(): boolean {
    return this.holds.size > 0;
  }

  private tick(timeMs: number): void {
    if (!this.isRunning || this.holds.size > 0) return;
    const t = timeMs / 1000;
    const dt = Math.min(MAX_FRAME_DT, Math.max(MIN_FRAME_DT, t - this.lastTimeSec));
    this.lastTimeSec = t;
    const wait = this.onFrame(t, dt);
    // A wake during the frame has already asked for the next one.
    if (!this.isRunning || this.holds.size > 0 || this.framePending) return;
    this.cancelTimer();
    // Under a pace, motion due within one paced frame waits for it: a timer
    // would draw it in a repaint of its own, between the paced ones.
    const fps = this.frames.framesPerSecond;
    if (wait <= 0 || (fps < REFRESH_HZ && wait < 1 / fps)) {
      this.framePending = true;
      this.frames.requestFrame(this.onAnimationFrame);
    } else if (wait !== Infinity) {
      const sleep = Math.min(Math.max(wait, MIN_SLEEP_S), MAX_SLEEP_S);
      this.timer = this.frames.afterDelay(sleep * 1000, this.onTimer);
    }
  }

  private cancelTimer(): void {
    if (this.timer === null) return;
    this.frames.cancelDelay(this.timer);
    this.timer = null;
  }
}
