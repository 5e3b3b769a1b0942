import type { FrameSource } from "../../../src/app/frame-source";

const VSYNC_MS = 1000 / 60;

interface Timer {
  handle: number;
  due: number;
  callback: () => void;
}

/** A frame source whose clock, frames and timers advance only when the test steps them. */
export function manualFrames() {
  let now = 1000;
  let queue: ((timeMs: number) => void)[] = [];
  let timers: Timer[] = [];
  let handles = 0;
  let lastRefresh = 0;
  const paces = new Map<string, number>();
  const source: FrameSource = {
    requestFrame: (callback) => void queue.push(callback),
    afterDelay: (ms, callback) => {
      timers.push({ handle: ++handles, due: now + ms, callback });
      return handles;
    },
    cancelDelay: (handle) => void (timers = timers.filter((t) => t.handle !== handle)),
    now: () => now,
    setPace: (reason, framesPerSecond) =>
      void (framesPerSecond === null ? paces.delete(reason) : paces.set(reason, framesPerSecond)),
    get framesPerSecond() {
      return Math.min(60, ...paces.values());
    },
  };
  /** Runs the timers due by `until`, in order, each at its own time. */
  const runTimers = (until: number) => {
    for (;;) {
      const next = timers.reduce<Timer | null>((a, t) => (a && a.due <= t.due ? a : t), null);
      if (!next || next.due > until) return;
      timers = timers.filter((t) => t !== next);
      now = Math.max(now, next.due);
      next.callback();
    }
  };
  return {
    source,
    /** The paces held, by reason. */
    paces,
    /** How many frames are requested and not yet run. */
    pending: () => queue.length,
    /** How many timers are set and not yet run. */
    timers: () => timers.length,
    /** Moves the clock on by `ms`, running the timers due on the way, then the requested frames. */
    step(ms = 16) {
      const target = now + ms;
      runTimers(target);
      now = target;
      const due = queue;
      queue = [];
      for (const callback of due) callback(now);
    },
    /**
     * Runs `ms` of page time as a browser would: timers at their due times,
     * requested frames at each display refresh (60 Hz).
     */
    run(ms: number) {
      const end = now + ms;
      for (;;) {
        // The first refresh not yet run; one a hair before now counts as now.
        const index = Math.max(lastRefresh + 1, Math.ceil(now / VSYNC_MS - 1e-6));
        const vsync = Math.max(now, index * VSYNC_MS);
        const nextTimer = timers.reduce((due, t) => Math.min(due, t.due), Infinity);
        const target = Math.min(queue.length > 0 ? vsync : Infinity, nextTimer, end);
        runTimers(target);
        now = target;
        if (now === vsync && queue.length > 0) {
          lastRefresh = index;
          const due = queue;
          queue = [];
          for (const callback of due) callback(now);
        }
        if (now === end) return;
      }
    },
    /** Moves the clock on by `ms`, running only the timers due on the way. */
    wait(ms: number) {
      const target = now + ms;
      runTimers(target);
      now = target;
    },
  };
}
