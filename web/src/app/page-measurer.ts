// The one watcher of what the page lays out: measures the watched elements once a frame after a change,
// for every part that needs their boxes.
import { listenDom, type Disposer } from "../lifecycle/disposables";
import { Feature } from "../lifecycle/feature";

/** One watched element as the page laid it out when last measured. */
export interface MeasuredBox {
  /** The layout box, page px, unrounded. */
  left: number;
  top: number;
  width: number;
  height: number;
  /**
   * The opacity it is drawn at, its ancestors' included; 0 when it or one of
   * them is not displayed, it is hidden or it has left the page.
   */
  opacity: number;
  /** The radius of its top left corner, px. */
  radius: number;
}

/** The boxes of one measurement, by element; every watched element has one. */
export type Measurements = ReadonlyMap<Element, MeasuredBox>;

/** Attributes whose change may move, resize, show or hide an element. */
const WATCHED_ATTRIBUTES = ["class", "style", "hidden"];
const ANIMATION_STARTS = ["animationstart", "transitionrun"];
const ANIMATION_ENDS = ["animationend", "animationcancel", "transitionend", "transitioncancel"];

interface Watched {
  /** How many users watch it, and how many of them care about what happens inside it too. */
  users: number;
  inside: number;
  /** Animations and transitions running on the element itself. */
  running: number;
  /** Its box, kept and overwritten so that measuring allocates nothing. */
  box: MeasuredBox;
}

/**
 * Watches the elements its users name and measures all of them in one pass,
 * in the page's frames, once something may have moved, resized, shown or
 * hidden one: a change of its class or style (which is also how the frame
 * loop moves things) or of what it holds for users that asked, of its size,
 * its removal, an animation or transition running on it or ending on or
 * around it, a change of the children or look of a followed container, a
 * window resize. The page's frame loop calls `frame` each frame; `wake` asks
 * that loop for one. Nothing is measured while nothing changes.
 */
export class PageMeasurer extends Feature {
  private readonly watched = new Map<Element, Watched>();
  /** Containers whose list of children users follow, each with the calls that tell them. */
  private readonly followed = new Map<Element, Set<() => void>>();
  private readonly listeners = new Set<(boxes: Measurements) => void>();
  private readonly boxes = new Map<Element, MeasuredBox>();
  /** Opacities of the ancestors met in one measurement: the layers hold most things. */
  private readonly ancestorOpacity = new Map<Element, number>();
  private dirty = true;
  private animating = 0;
  private isStarted = false;
  private mutations: MutationObserver | null = null;
  private resizes: ResizeObserver | null = null;
  /** What the observers and listeners call: with nothing watched, no change matters. */
  private readonly markDirty = () => {
    if (this.watched.size > 0) this.invalidate();
  };

  constructor(
    private readonly win: Window,
    private readonly wake: () => void = () => {},
  ) {
    super();
  }

  override start(): void {
    this.isStarted = true;
    const win = this.win as Window & typeof globalThis;
    this.mutations = new win.MutationObserver((records) => this.mutated(records));
    if (typeof win.ResizeObserver === "function")
      this.resizes = new win.ResizeObserver(this.markDirty);
    this.observeAll();
    for (const el of this.watched.keys()) this.resizes?.observe(el);
    const doc = win.document;
    for (const type of ANIMATION_STARTS)
      this.own(listenDom(doc, type, (e) => this.animationStarted(e), { capture: true }));
    for (const type of ANIMATION_ENDS)
      this.own(listenDom(doc, type, (e) => this.animationEnded(e), { capture: true }));
    this.own(listenDom(this.win, "resize", this.markDirty));
    this.own(() => {
      this.isStarted = false;
      this.mutations?.disconnect();
      this.resizes?.disconnect();
      this.mutations = null;
      this.resizes = null;
    });
    this.invalidate();
  }

  /**
   * Watches `el` for one more user; `inside`: a change of the attributes of
   * anything it holds counts too (a figure whose parts move in a container
   * that stands still).
   */
  watch(el: Element, inside = false): void {
    let watched = this.watched.get(el);
    if (!watched) {
      const box: MeasuredBox = { left: 0, top: 0, width: 0, height: 0, opacity: 0, radius: 0 };
      watched = { users: 0, inside: 0, running: 0, box };
      this.watched.set(el, watched);
      this.resizes?.observe(el);
    }
    watched.users++;
    if (inside) watched.inside++;
    if (watched.users === 1 || (inside && watched.inside === 1)) {
      this.observe(el);
      if (el.parentNode) this.observe(el.parentNode);
    }
    this.invalidate();
  }

  /** One user less watches `el` (pass the `inside` it was watched with). */
  unwatch(el: Element, inside = false): void {
    const watched = this.watched.get(el);
    if (!watched) return;
    watched.users--;
    if (inside) watched.inside--;
    if (watched.users === 0) {
      this.animating -= watched.running;
      this.watched.delete(el);
      this.resizes?.unobserve(el);
    }
    // Observers cannot let go of one element; they start over with the rest.
    this.observeAll();
    this.invalidate();
  }

  /**
   * Follows the children of `container`: a child added or taken away calls
   * `changed` (which may watch the new ones), and it and a change of the
   * container's own look count as changes.
   */
  followChildren(container: Element, changed: () => void): Disposer {
    let calls = this.followed.get(container);
    if (!calls) {
      calls = new Set();
      this.followed.set(container, calls);
    }
    calls.add(changed);
    this.observe(container);
    return () => {
      const calls = this.followed.get(container);
      if (!calls?.delete(changed)) return;
      if (calls.size === 0) this.followed.delete(container);
      this.observeAll();
    };
  }

  /** Calls `listener` with every measurement; the disposer stops it. */
  onMeasured(listener: (boxes: Measurements) => void): Disposer {
    this.listeners.add(listener);
    return () => void this.listeners.delete(listener);
  }

  /** Measures again in the next frame, changed or not. */
  invalidate(): void {
    this.dirty = true;
    this.wake();
  }

  /**
   * Measures at once and tells the listeners, as a frame would, for changes
   * that must not wait for one; answers the measurement.
   */
  measureNow(): Measurements {
    this.dirty = false;
    this.measure();
    for (const listener of this.listeners) listener(this.boxes);
    return this.boxes;
  }

  /**
   * One frame of the page: measures when something may have changed and tells
   * the listeners. Answers 0 while an animation runs on a watched element (it
   * must be measured every frame), else Infinity (see `FrameHandler`).
   */
  frame(): number {
    if (!this.dirty && this.animating === 0) return Infinity;
    this.dirty = false;
    this.measure();
    for (const listener of this.listeners) listener(this.boxes);
    if (this.animating > 0) this.forgetEndedAnimations();
    return this.animating > 0 ? 0 : Infinity;
  }

  private measure(): void {
    this.boxes.clear();
    this.ancestorOpacity.clear();
    for (const [el, { box }] of this.watched) {
      this.boxes.set(el, box);
      box.opacity = 0;
      box.width = 0;
      box.height = 0;
      if (!el.isConnected) continue;
      const style = this.win.getComputedStyle(el);
      if (style.display === "none" || style.visibility === "hidden") continue;
      box.opacity = opacityValue(style) * this.opacityAround(el.parentElement);
      if (box.opacity <= 0) continue;
      box.radius = Number.parseFloat(style.borderTopLeftRadius) || 0;
      const rect = el.getBoundingClientRect();
      box.left = rect.left;
      box.top = rect.top;
      box.width = rect.width;
      box.height = rect.height;
    }
  }

  /** The opacity `node` and its ancestors give what they hold; 0 when one is not displayed. */
  private opacityAround(node: Element | null): number {
    if (!node || node === this.win.document.documentElement) return 1;
    let opacity = this.ancestorOpacity.get(node);
    if (opacity === undefined) {
      const style = this.win.getComputedStyle(node);
      opacity =
        style.display === "none" ? 0 : opacityValue(style) * this.opacityAround(node.parentElement);
      this.ancestorOpacity.set(node, opacity);
    }
    return opacity;
  }

  private mutated(records: MutationRecord[]): void {
    let changed: Set<() => void> | null = null;
    for (const record of records) {
      if (record.type !== "childList") continue;
      const calls = this.followed.get(record.target as Element);
      if (calls) for (const call of calls) (changed ??= new Set()).add(call);
    }
    if (changed) for (const call of changed) call();
    this.markDirty();
  }

  private animationStarted(e: Event): void {
    const watched = this.watched.get(e.target as Element);
    if (!watched) return;
    watched.running++;
    this.animating++;
    this.markDirty();
  }

  // An ending animation may have moved a watched element: its own, one of
  // what it holds, or one of its container's (a layer fading).
  private animationEnded(e: Event): void {
    const target = e.target as Element;
    const watched = this.watched.get(target);
    if (watched && watched.running > 0) {
      watched.running--;
      this.animating--;
    }
    if (watched || this.isAroundWatched(target)) this.markDirty();
  }

  private isAroundWatched(target: Element): boolean {
    if (typeof target.contains !== "function") return false;
    for (const el of this.watched.keys()) {
      if (el.contains(target) || target.contains(el)) return true;
    }
    return false;
  }

  // An animation or transition can end without its end event (the element
  // left the page, an engine that sends no cancel events): ask the element.
  private forgetEndedAnimations(): void {
    for (const [el, watched] of this.watched) {
      if (watched.running === 0 || typeof el.getAnimations !== "function") continue;
      if (el.getAnimations().length === 0) {
        this.animating -= watched.running;
        watched.running = 0;
      }
    }
  }

  private observeAll(): void {
    if (!this.mutations) return;
    // Changes not yet reported would be dropped with the old observations.
    const pending = this.mutations.takeRecords();
    this.mutations.disconnect();
    const nodes = new Set<Node>(this.followed.keys());
    for (const el of this.watched.keys()) {
      nodes.add(el);
      if (el.parentNode) nodes.add(el.parentNode);
    }
    for (const node of nodes) this.observe(node);
    if (pending.length > 0) this.mutated(pending);
  }

  /** Observes `node` for all it is to anyone: watched, followed, the parent of a watched one. */
  private observe(node: Node): void {
    if (!this.isStarted || !this.mutations) return;
    const watched = this.watched.get(node as Element);
    const followed = this.followed.has(node as Element);
    // Taking an element out of the page is a change of its parent's children.
    let childList = followed;
    for (const el of this.watched.keys()) childList ||= el.parentNode === node;
    const attributes = watched !== undefined || followed;
    if (!childList && !attributes) return;
    const options: MutationObserverInit = { childList };
    if (attributes) {
      options.attributes = true;
      options.attributeFilter = WATCHED_ATTRIBUTES;
      options.subtree = (watched?.inside ?? 0) > 0;
    }
    this.mutations.observe(node, options);
  }
}

/** A computed opacity; one left empty (a document without style) counts as opaque. */
function opacityValue(style: CSSStyleDeclaration): number {
  const value = Number.parseFloat(style.opacity);
  return Number.isNaN(value) ? 1 : value;
}
