import { Feature } from "../lifecycle/feature";
import type { FrameSource } from "./frame-source";

const MIN_FRAME_DT = 0.001;
const MAX_FRAME_DT = 0.05;

/** One frame: its time on the page clock and the time since the previous one, seconds. */
export type FrameHandler = (t: number, dt: number) => void;

/** Requests animation frames from `start` until `dispose` and hands each to `onFrame`. */
export class FrameLoop extends Feature {
  /** Time of the previous frame, seconds. */
  lastTimeSec = 0;
  isRunning = false;

  constructor(
    private readonly frames: FrameSource,
    private readonly onFrame: FrameHandler,
  ) {
    super();
  }

  override start(): void {
    this.isRunning = true;
    this.lastTimeSec = this.frames.now() / 1000;
    this.frames.requestFrame((t) => this.tick(t));
    this.own(() => (this.isRunning = false));
  }

  private tick(timeMs: number): void {
    if (!this.isRunning) return;
    const t = timeMs / 1000;
    const dt = Math.min(MAX_FRAME_DT, Math.max(MIN_FRAME_DT, t - this.lastTimeSec));
    this.lastTimeSec = t;
    this.onFrame(t, dt);
    if (this.isRunning) this.frames.requestFrame((next) => this.tick(next));
  }
}
