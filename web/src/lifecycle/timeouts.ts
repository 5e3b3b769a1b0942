// Every timer of the page: one-shot and repeating calls, each answering its
// remover, and the two holders an owner keeps its pending timeouts in.
import type { Disposer } from "./disposables";

/** Calls `callback` once after `ms`; the disposer cancels it if it has not run. */
export function afterMs(ms: number, callback: () => void): Disposer {
  const id = setTimeout(callback, ms);
  return () => clearTimeout(id);
}

/** Calls `callback` every `ms`, the first time `ms` from now; the disposer stops it. */
export function everyMs(ms: number, callback: () => void): Disposer {
  const id = setInterval(callback, ms);
  return () => clearInterval(id);
}

/**
 * One pending timeout at most: setting it again replaces the pending one.
 * The owner cancels it when it is disposed (`Feature.ownTimeout` does so).
 */
export class Timeout {
  private cancelPending: Disposer | null = null;

  /** Whether a timeout is set and has not yet run. */
  get pending(): boolean {
    return this.cancelPending !== null;
  }

  /** Calls `callback` once after `ms`, cancelling the one still pending. */
  set(ms: number, callback: () => void): void {
    this.cancel();
    const cancel = afterMs(ms, () => {
      if (this.cancelPending === cancel) this.cancelPending = null;
      callback();
    });
    this.cancelPending = cancel;
  }

  cancel(): void {
    const cancel = this.cancelPending;
    this.cancelPending = null;
    cancel?.();
  }
}

/**
 * One-shot timeouts of one owner that may start many over its life (one per
 * typing pulse, one per hop). Each is forgotten when it fires, so the set
 * only ever holds the pending ones; `clear` cancels those.
 */
export class Timeouts {
  private readonly pending = new Set<ReturnType<typeof setTimeout>>();

  /** Calls `callback` once after `ms`; the disposer cancels it if it has not run. */
  after(ms: number, callback: () => void): Disposer {
    const id = setTimeout(() => {
      this.pending.delete(id);
      callback();
    }, ms);
    this.pending.add(id);
    return () => {
      if (this.pending.delete(id)) clearTimeout(id);
    };
  }

  clear(): void {
    for (const id of this.pending) clearTimeout(id);
    this.pending.clear();
  }
}
