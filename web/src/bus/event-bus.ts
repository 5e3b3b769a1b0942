// The page's publish-and-subscribe bus, and the view of it a feature is handed.

/** A bus handler receives the event's payload as its only argument. */
export type BusHandler<P> = (payload: P) => void;

/** A payload of no fields. */
export type Empty = Record<string, never>;

/**
 * The bus as one feature sees it: only the events it emits or hears, each
 * declared by the feature it belongs to. The page's one `EventBus` fits every
 * such view, so no feature needs to know the page's whole list of events.
 */
export interface Bus<Events extends object> {
  /** Subscribes `handler`; the returned function removes exactly this subscription. */
  on<K extends keyof Events>(name: K, handler: BusHandler<Events[K]>): () => void;
  emit<K extends keyof Events>(name: K, payload: Events[K]): void;
}

/**
 * Synchronous in-page publish and subscribe by event name.
 *
 * Handlers run inside `emit`, in subscription order. Each handler is guarded on
 * its own, so one that throws is logged and the others still run.
 */
export class EventBus<Events extends object> implements Bus<Events> {
  // A Set keeps subscription order, holds a function at most once and, when
  // iterated during an emission, visits handlers added meanwhile and skips
  // the ones removed before their turn.
  private readonly handlers = new Map<keyof Events, Set<BusHandler<never>>>();

  /** Subscribes `handler`; the returned function removes exactly this subscription. */
  on<K extends keyof Events>(name: K, handler: BusHandler<Events[K]>): () => void {
    let set = this.handlers.get(name);
    if (!set) {
      set = new Set();
      this.handlers.set(name, set);
    }
    set.add(handler as BusHandler<never>);
    let removed = false;
    // One-shot, so a stale remover cannot drop a later subscription of the
    // same function.
    return () => {
      if (removed) return;
      removed = true;
      this.handlers.get(name)?.delete(handler as BusHandler<never>);
    };
  }

  emit<K extends keyof Events>(name: K, payload: Events[K]): void {
    const set = this.handlers.get(name);
    if (!set) return;
    for (const handler of set) {
      try {
        (handler as BusHandler<Events[K]>)(payload);
      } catch (error) {
        console.error(`[EventBus] Error in handler for event "${String(name)}":`, error);
      }
    }
  }

  clear(): void {
    this.handlers.clear();
  }
}
