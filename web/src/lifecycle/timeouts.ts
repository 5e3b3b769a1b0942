import type { Disposer } from "./disposables";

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
