// The one lifecycle of the page's services and features, and the list that starts them in order.
import { Disposables, type Disposer } from "./disposables";
import { Timeout } from "./timeouts";

/** Something that is set up in one step and can be taken down again. */
export interface Lifecycle {
  /** Subscribes, schedules, reads storage and attaches to the page. Called once. */
  start(): void;
  /** Undoes everything `start` set up. */
  dispose(): void;
}

/**
 * Base of the page's services and features. The constructor only keeps its
 * dependencies (and may build the feature's own detached elements); every
 * subscription, listener, timer and storage read happens in `start`, and
 * whatever `start` sets up is handed to `own`, so `dispose` undoes all of it.
 */
export abstract class Feature implements Lifecycle {
  private readonly owned = new Disposables();

  start(): void {}

  dispose(): void {
    this.owned.dispose();
  }

  /** Keeps `disposer` until this feature is disposed; answers it for early removal. */
  protected own(disposer: Disposer): Disposer {
    return this.owned.add(disposer);
  }

  /** A timeout slot that is cancelled when this feature is disposed. */
  protected ownTimeout(): Timeout {
    const timeout = new Timeout();
    this.own(() => timeout.cancel());
    return timeout;
  }
}

/**
 * Starts features in the order they were added; disposes the started ones in
 * reverse order.
 */
export class FeatureList implements Lifecycle {
  private readonly features: Lifecycle[] = [];
  private readonly started = new Disposables();

  add<T extends Lifecycle>(feature: T): T {
    this.features.push(feature);
    return feature;
  }

  start(): void {
    for (const feature of this.features.splice(0)) {
      feature.start();
      this.started.add(() => feature.dispose());
    }
  }

  /** Disposes the started features; a list disposed before `start` starts nothing. */
  dispose(): void {
    this.features.length = 0;
    this.started.dispose();
  }
}
