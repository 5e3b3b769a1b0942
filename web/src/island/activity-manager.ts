// The stack of items that want the island's attention, and the auto-dismiss timer of the leading
// one.
import { Feature } from "../lifecycle/feature";
import {
  BASE_IDLE_ID,
  defaultPriority,
  UNKNOWN_ACTIVITY_PRIORITY,
  type ActivityItem,
} from "./activity";

type PrioritisedItem = ActivityItem & { priority: number };

/** When an item was pushed, and how many pushes came before it. */
interface Pushed {
  at: number;
  order: number;
}

const BASE_IDLE: ActivityItem = {
  id: BASE_IDLE_ID,
  type: "idle",
  priority: UNKNOWN_ACTIVITY_PRIORITY,
  islandState: "idle",
  petState: "idle",
};

/** Stands in when the stack is empty; `base_idle` normally prevents that. */
const FALLBACK_IDLE: PrioritisedItem = {
  id: "fallback_idle",
  type: "idle",
  priority: UNKNOWN_ACTIVITY_PRIORITY,
  islandState: "idle",
  petState: "idle",
};

/** A pause never leaves less than this much of an item's time. */
const MIN_REMAINING_MS = 1000;

/**
 * The stack of items that want the island's attention. The highest item is
 * the active one; each change of the active item (or of the island state it
 * asks for) is announced once, synchronously, to the transition callback.
 */
export class ActivityManager extends Feature {
  private stack: PrioritisedItem[] = [];
  private pushes = 0;
  private readonly pushed = new WeakMap<PrioritisedItem, Pushed>();
  private activeItem: ActivityItem | null = null;
  private readonly autoDismissTimeout = this.ownTimeout();
  private dismissStartTime = 0;
  private dismissRemainingMs = 0;
  private isPelkoOutside = false;
  private onStateTransition: ((item: ActivityItem) => void) | null = null;

  constructor() {
    super();
    // Nobody listens yet: this only puts the permanent bottom in place.
    this.push(BASE_IDLE);
    this.own(() => {
      this.onStateTransition = null;
    });
  }

  /** Sets the one transition callback; the returned function unsets it. */
  setTransitionHandler(handler: (item: ActivityItem) => void): () => void {
    this.onStateTransition = handler;
    return () => {
      if (this.onStateTransition === handler) this.onStateTransition = null;
    };
  }

  push(item: ActivityItem): void {
    const copy: PrioritisedItem = {
      ...item,
      priority: item.priority ?? defaultPriority(item.type),
    };
    this.pushed.set(copy, { at: Date.now(), order: this.pushes++ });
    this.stack = this.stack.filter((entry) => entry.id !== item.id);
    this.stack.push(copy);
    // Array sort is stable: equals keep the order in which they came.
    this.stack.sort((a, b) => b.priority - a.priority);
    this.evaluateTop();
  }

  remove(id: string): void {
    this.stack = this.stack.filter((entry) => entry.id !== id);
    if (this.activeItem?.id === id) this.stopTimer();
    this.evaluateTop();
  }

  removeByType(type: string): void {
    this.stack = this.stack.filter((entry) => entry.type !== type);
    this.evaluateTop();
  }

  dismissCurrent(): void {
    if (this.activeItem && this.activeItem.id !== BASE_IDLE_ID) this.remove(this.activeItem.id);
  }

  getCurrent(): ActivityItem | null {
    return this.activeItem;
  }

  getStack(): readonly ActivityItem[] {
    return this.stack;
  }

  setPelkoOutside(outside: boolean): void {
    this.isPelkoOutside = outside;
    this.evaluateTop();
  }

  getPelkoOutside(): boolean {
    return this.isPelkoOutside;
  }

  pauseAutoDismiss(): void {
    if (!this.autoDismissTimeout.pending || !(this.activeItem?.autoDismissMs ?? 0)) return;
    this.stopTimer();
    // From what was left at the last start, so pausing twice never gives time back.
    const elapsed = Date.now() - this.dismissStartTime;
    this.dismissRemainingMs = Math.max(MIN_REMAINING_MS, this.dismissRemainingMs - elapsed);
  }

  resumeAutoDismiss(): void {
    if (this.autoDismissTimeout.pending || !this.activeItem || this.dismissRemainingMs <= 0) return;
    this.startTimer(this.activeItem.id, this.dismissRemainingMs);
  }

  /**
   * Announces the active item once more unless it is the permanent idle one:
   * an item pushed before anyone listened (a timer restored as running) is
   * otherwise hidden behind "idle" until the stack next changes.
   */
  reannounceActive(): void {
    if (this.activeItem && this.activeItem.id !== BASE_IDLE_ID) {
      this.onStateTransition?.(this.activeItem);
    }
  }

  /**
   * Announces the item that now leads, unless it is the one already active
   * with the same island state.
   */
  evaluateTop(): void {
    this.dropOverdueBurstItems();
    const top = this.stack[0] ?? FALLBACK_IDLE;
    const islandState =
      this.isPelkoOutside && (top.type === "idle" || top.type === "collapsed")
        ? "empty-pill"
        : top.islandState;
    if (this.activeItem?.id === top.id && this.activeItem.islandState === islandState) return;

    const active: ActivityItem = { ...top, islandState };
    this.activeItem = active;
    this.stopTimer();
    this.dismissRemainingMs = 0;
    const ms = active.autoDismissMs ?? 0;
    if (ms > 0) this.startTimer(active.id, ms);
    this.onStateTransition?.(active);
  }

  /**
   * A burst drains: a waiting item of a burst group that has waited longer
   * than its own time leaves when a newer one of its group waits too, so
   * each group's newest item is still shown.
   */
  private dropOverdueBurstItems(): void {
    const now = Date.now();
    const newest = new Map<string, number>();
    for (const entry of this.stack) {
      const pushed = this.pushed.get(entry);
      if (entry.burstGroup === undefined || !pushed) continue;
      newest.set(entry.burstGroup, Math.max(newest.get(entry.burstGroup) ?? 0, pushed.order));
    }
    if (newest.size === 0) return;
    this.stack = this.stack.filter((entry) => {
      const pushed = this.pushed.get(entry);
      return (
        entry.burstGroup === undefined ||
        !pushed ||
        entry.id === this.activeItem?.id ||
        now - pushed.at <= (entry.autoDismissMs ?? 0) ||
        pushed.order === newest.get(entry.burstGroup)
      );
    });
  }

  private startTimer(id: string, ms: number): void {
    this.dismissStartTime = Date.now();
    this.dismissRemainingMs = ms;
    this.autoDismissTimeout.set(ms, () => this.remove(id));
  }

  private stopTimer(): void {
    this.autoDismissTimeout.cancel();
  }
}
