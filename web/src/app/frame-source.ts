// The page's clock, animation frames and timers, as one seam the frame loop and the views share.
/** Animation frames, timers and the page clock, behind a seam so tests can step time by hand. */
export interface FrameSource {
  /** Calls `callback` on the next frame with the frame's time stamp in ms of the page clock. */
  requestFrame(callback: (timeMs: number) => void): void;
  /** Calls `callback` once after `ms`; answers a handle for `cancelDelay`. */
  afterDelay(ms: number, callback: () => void): number;
  cancelDelay(handle: number): void;
  /** The page clock in ms (the same origin as frame time stamps). */
  now(): number;
}

export function windowFrames(win: Window): FrameSource {
  return {
    requestFrame: (callback) => void win.requestAnimationFrame(callback),
    afterDelay: (ms, callback) => win.setTimeout(callback, ms),
    cancelDelay: (handle) => win.clearTimeout(handle),
    now: () => win.performance.now(),
  };
}
