import { afterEach, beforeEach, vi } from "vitest";

/**
 * Each test of the calling file starts with empty storage, no native host and
 * a fake clock standing at `start` (local time of the tests' fixed zone).
 */
export function useFixedClock(start: Date): void {
  beforeEach(() => {
    localStorage.clear();
    vi.useFakeTimers();
    vi.setSystemTime(start);
  });

  afterEach(() => {
    vi.useRealTimers();
    delete window.__PELKO__;
    delete window.__PELKO_INTERNALS__;
  });
}
