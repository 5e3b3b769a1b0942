import type { AppBridge } from "../bridge/app-bridge";
import type { BackendEventName, BackendEvents } from "../bridge/records";

/** The removers of everything one owner subscribed to; `dispose` runs each once. */
export class Subscriptions {
  private removers: (() => void)[] = [];

  add(remover: () => void): void {
    this.removers.push(remover);
  }

  /** Adds a DOM listener and keeps its remover. */
  listen<K extends keyof WindowEventMap>(
    target: EventTarget,
    type: K | (string & {}),
    handler: (event: WindowEventMap[K]) => void,
  ): void {
    const listener = handler as EventListener;
    target.addEventListener(type, listener);
    this.add(() => target.removeEventListener(type, listener));
  }

  /** Listens to a back-end event at once; the remover also covers a registration still under way. */
  backend<K extends BackendEventName>(
    bridge: AppBridge,
    name: K,
    handler: (payload: BackendEvents[K]) => void,
  ): void {
    let removed = false;
    let stop: (() => void) | null = null;
    void bridge.listenToEvent(name, handler).then((remover) => {
      if (removed) remover();
      else stop = remover;
    });
    this.add(() => {
      removed = true;
      stop?.();
    });
  }

  dispose(): void {
    const removers = this.removers;
    this.removers = [];
    for (const remove of removers) remove();
  }
}
