import type { FrameSource } from "../../../src/app/frame-source";

/** A frame source that advances only when the test steps it. */
export function manualFrames() {
  let now = 1000;
  let queue: ((timeMs: number) => void)[] = [];
  const source: FrameSource = {
    requestFrame: (callback) => void queue.push(callback),
    now: () => now,
  };
  return {
    source,
    /** How many frames are requested and not yet run. */
    pending: () => queue.length,
    /** Moves the clock on by `ms` and runs the frames that were requested. */
    step(ms = 16) {
      now += ms;
      const due = queue;
      queue = [];
      for (const callback of due) callback(now);
    },
  };
}
