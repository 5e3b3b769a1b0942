// How long the real program's checks wait for anything: one figure for all.

/**
 * The longest any one wait may take: the program starting, a page state, an
 * event, a window, a process ending. Sized for the slowest machine the suite
 * must pass on (two cores under heavy load, where the program and its web
 * process start in tens of seconds); it only ends a check that would
 * otherwise hang, and paces none. Every helper here uses it by default, so a
 * check names a time of its own only to wait for less (a retry that is
 * repeated until this deadline).
 */
export const DEADLINE_MS = 120_000;
