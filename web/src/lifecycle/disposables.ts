// Removers of what an owner set up, undone together, and the DOM listener that answers one.
/** Undoes one thing that was set up: a subscription, a listener, a timer. */
export type Disposer = () => void;

/**
 * The things one owner set up, undone together. Each disposer runs once, in
 * reverse order of adding; one that throws does not keep the others from
 * running. Adding to an already disposed set undoes the item at once, so a
 * subscription that completes late never outlives its owner.
 */
export class Disposables {
  private items: Disposer[] = [];
  private disposed = false;

  add(disposer: Disposer): Disposer {
    if (this.disposed) {
      runGuarded(disposer);
      return disposer;
    }
    this.items.push(disposer);
    return disposer;
  }

  dispose(): void {
    if (this.disposed) return;
    this.disposed = true;
    const items = this.items;
    this.items = [];
    for (let i = items.length - 1; i >= 0; i--) runGuarded(items[i]);
  }
}

function runGuarded(disposer: Disposer): void {
  try {
    disposer();
  } catch (error) {
    console.error("[Disposables] Error while disposing:", error);
  }
}

/** Wraps `disposer` so that only its first call acts. */
export function once(disposer: Disposer): Disposer {
  let done = false;
  return () => {
    if (done) return;
    done = true;
    disposer();
  };
}

/**
 * Adds a DOM event listener; the disposer removes it. Name the event's type in
 * the listener's parameter (`(e: KeyboardEvent) => ...`) when it needs more than `Event`.
 */
export function listenDom<E extends Event = Event>(
  target: EventTarget,
  type: string,
  listener: (event: E) => void,
  options?: AddEventListenerOptions,
): Disposer {
  const handler = listener as (event: Event) => void;
  target.addEventListener(type, handler, options);
  return once(() => target.removeEventListener(type, handler, options));
}
