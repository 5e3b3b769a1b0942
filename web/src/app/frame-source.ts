// The page's clock, animation frames and timers, as one seam the frame loop and the views share.
/** Animation frames, timers and the page clock, behind a seam so tests can step time by hand. */
export interface RefreshSource {
  /** Calls `callback` on the next frame with the frame's time stamp in ms of the page clock. */
  requestFrame(callback: (timeMs: number) => void): void;
  /** Calls `callback` once after `ms`; answers a handle for `cancelDelay`. */
  afterDelay(ms: number, callback: () => void): number;
  cancelDelay(handle: number): void;
  /** The page clock in ms (the same origin as frame time stamps). */
  now(): number;
}

/** The page's frames as every moving part asks for them. */
export interface FrameSource extends RefreshSource {
  /**
   * Frames come at most `framesPerSecond` a second while `reason` holds a
   * pace (the lowest pace wins); null lets go of it.
   */
  setPace(reason: string, framesPerSecond: number | null): void;
  /** Frames a second the page is drawn at now: the display's refresh, or the lowest pace held. */
  readonly framesPerSecond: number;
}
