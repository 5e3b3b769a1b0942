/** Animation frames and the page clock, behind a seam so tests can step frames by hand. */
export interface FrameSource {
  /** Calls `callback` on the next frame with the frame's time stamp in ms of the page clock. */
  requestFrame(callback: (timeMs: number) => void): void;
  /** The page clock in ms (the same origin as frame time stamps). */
  now(): number;
}

export function windowFrames(win: Window): FrameSource {
  return {
    requestFrame: (callback) => void win.requestAnimationFrame(callback),
    now: () => win.performance.now(),
  };
}
