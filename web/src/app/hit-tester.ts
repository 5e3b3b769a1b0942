// Keeps the back end told which parts of the page take the pointer: measures the registered
// elements and sends their rectangles.
import type { AppBridge } from "../bridge/app-bridge";
import type { HitRect } from "../bridge/records";
import { listenDom, type Disposer } from "../lifecycle/disposables";
import { Feature } from "../lifecycle/feature";
import type { FrameSource } from "./frame-source";

/** Pixels added on every side of a measured element. */
const MARGIN = 6;
/** At most one send per this many ms, plus one trailing send with the latest list. */
const SEND_INTERVAL_MS = 50;
const OVERLAY_ID = "hit-test-debug-overlay";

/** Attributes whose change may move, resize, show or hide an element. */
const WATCHED_ATTRIBUTES = ["class", "style", "hidden"];
const ANIMATION_STARTS = ["animationstart", "transitionrun"];
const ANIMATION_ENDS = ["animationend", "animationcancel", "transitionend", "transitioncancel"];

interface Tracked {
  /** Animations and transitions running on the element itself. */
  running: number;
  stopListening: Disposer;
}

/**
 * Keeps the window's click-through regions in step with what the page shows:
 * the window takes the mouse only over the registered elements. It measures
 * only when a registered element may have moved or resized: a change of its
 * class or style (which is also how the frame loop moves things), of its
 * size, its removal, an animation or transition running on it, a
 * registration, a window resize. The page's frame loop calls `frame` each
 * frame; `wake` asks that loop for one.
 */
export class HitTester extends Feature {
  private readonly elements = new Map<Element, Tracked>();
  /** x, y, width, height of each region last measured; null before the first measurement. */
  private lastRects: number[] | null = null;
  private scratch: number[] = [];
  private latest: HitRect[] = [];
  private lastIpcTime = 0;
  /** The send that carries the latest list once the send interval allows it. */
  private readonly trailingSend = this.ownTimeout();
  private overlayEl: HTMLElement | null = null;
  private isDebugOverlayVisible = false;
  /** While both page layers are hidden nothing may take the mouse. */
  private isPageHidden = false;
  private isStarted = false;
  /** Something registered may have moved or resized since the last measurement. */
  private dirty = false;
  private animating = 0;
  private readonly markDirty = () => {
    this.dirty = true;
    this.wake();
  };
  private mutations: MutationObserver | null = null;
  private resizes: ResizeObserver | null = null;

  constructor(
    readonly windowLabel: string,
    private readonly bridge: AppBridge,
    private readonly win: Window,
    private readonly frames: FrameSource,
    private readonly wake: () => void = () => {},
  ) {
    super();
  }

  override start(): void {
    this.isStarted = true;
    const win = this.win as Window & typeof globalThis;
    this.mutations = new win.MutationObserver(this.markDirty);
    if (typeof win.ResizeObserver === "function")
      this.resizes = new win.ResizeObserver(this.markDirty);
    this.observeAll();
    this.own(() => {
      this.isStarted = false;
      this.mutations?.disconnect();
      this.resizes?.disconnect();
      this.mutations = null;
      this.resizes = null;
      for (const tracked of this.elements.values()) tracked.stopListening();
    });
    this.own(listenDom(this.win, "resize", () => this.measure(true)));
    this.own(() => this.cancelTrailingSend());
    this.dirty = true;
    this.wake();
  }

  register(el: Element): void {
    if (!this.elements.has(el)) {
      this.elements.set(el, this.track(el));
      this.observe(el);
    }
    this.measure();
  }

  unregister(el: Element): void {
    this.forget(el);
    this.measure();
  }

  /** Both page layers hidden (true) or shown again: no regions while hidden. */
  setPageHidden(hidden: boolean): void {
    if (hidden === this.isPageHidden) return;
    this.isPageHidden = hidden;
    this.measure(true);
  }

  /**
   * One frame of the page: measures when something may have moved. Answers
   * 0 while an animation runs on a registered element (it must be measured
   * every frame), else Infinity (see `FrameHandler`).
   */
  frame(): number {
    if (this.dirty || this.animating > 0) this.measure();
    if (this.animating > 0) this.forgetEndedAnimations();
    return this.animating > 0 ? 0 : Infinity;
  }

  toggleDebugOverlay(): boolean {
    this.isDebugOverlayVisible = !this.isDebugOverlayVisible;
    if (!this.isDebugOverlayVisible) {
      this.overlayEl?.remove();
      this.overlayEl = null;
    }
    this.measure(true);
    return this.isDebugOverlayVisible;
  }

  /** Measures the registered elements and sends the list when it changed. */
  measure(force = false): void {
    this.dirty = false;
    const rects = this.measureRects();
    if (this.isDebugOverlayVisible) this.drawOverlay(rects ?? this.latest);
    if (rects === null) return;
    this.latest = rects;

    const elapsed = this.frames.now() - this.lastIpcTime;
    if (force || elapsed >= SEND_INTERVAL_MS) {
      this.cancelTrailingSend();
      this.send(rects);
    } else if (!this.trailingSend.pending) {
      // The trailing send carries whatever list is the latest when it fires.
      this.trailingSend.set(SEND_INTERVAL_MS - elapsed, () => this.send(this.latest));
    }
  }

  private track(el: Element): Tracked {
    const tracked: Tracked = {
      running: 0,
      stopListening: () => {},
    };
    const begin = (e: Event) => {
      if (e.target !== el) return;
      tracked.running++;
      this.animating++;
      this.markDirty();
    };
    const end = (e: Event) => {
      if (e.target !== el || tracked.running === 0) return;
      tracked.running--;
      this.animating--;
      this.markDirty();
    };
    const stops = [
      ...ANIMATION_STARTS.map((type) => listenDom(el, type, begin)),
      ...ANIMATION_ENDS.map((type) => listenDom(el, type, end)),
    ];
    tracked.stopListening = () => {
      for (const stop of stops) stop();
      this.animating -= tracked.running;
      tracked.running = 0;
    };
    return tracked;
  }

  // An animation or transition can end without its end event (the element
  // left the page, an engine that sends no cancel events): ask the element.
  private forgetEndedAnimations(): void {
    for (const [el, tracked] of this.elements) {
      if (tracked.running === 0 || typeof el.getAnimations !== "function") continue;
      if (el.getAnimations().length === 0) {
        this.animating -= tracked.running;
        tracked.running = 0;
      }
    }
  }

  private forget(el: Element): void {
    const tracked = this.elements.get(el);
    if (!tracked) return;
    tracked.stopListening();
    this.elements.delete(el);
    // Observers cannot let go of one element; they start over with the rest.
    this.mutations?.disconnect();
    this.resizes?.disconnect();
    this.observeAll();
  }

  private observeAll(): void {
    for (const el of this.elements.keys()) this.observe(el);
  }

  private observe(el: Element): void {
    if (!this.isStarted) return;
    this.mutations?.observe(el, { attributes: true, attributeFilter: WATCHED_ATTRIBUTES });
    // Taking the element out of the page is a change of its parent's children.
    if (el.parentNode) this.mutations?.observe(el.parentNode, { childList: true });
    this.resizes?.observe(el);
  }

  private cancelTrailingSend(): void {
    this.trailingSend.cancel();
  }

  private send(rects: HitRect[]): void {
    this.lastIpcTime = this.frames.now();
    void this.bridge.setHitRegions(this.windowLabel, rects);
  }

  /** The regions when they differ from the last measurement, else null. */
  private measureRects(): HitRect[] | null {
    const values = this.scratch;
    values.length = 0;
    for (const el of this.isPageHidden ? [] : this.elements.keys()) {
      if (!el.isConnected) {
        this.forget(el);
        continue;
      }
      const style = this.win.getComputedStyle(el);
      if (
        style.display === "none" ||
        style.visibility === "hidden" ||
        Number.parseFloat(style.opacity) < 0.05
      ) {
        continue;
      }
      const box = el.getBoundingClientRect();
      if (box.width > 0 && box.height > 0) {
        values.push(
          Math.max(0, Math.floor(box.left - MARGIN)),
          Math.max(0, Math.floor(box.top - MARGIN)),
          Math.ceil(box.width + 2 * MARGIN),
          Math.ceil(box.height + 2 * MARGIN),
        );
      }
    }
    const last = this.lastRects;
    if (last !== null && sameNumbers(last, values)) return null;
    // The two lists swap roles, so measuring keeps reusing them.
    this.scratch = last ?? [];
    this.lastRects = values;
    const rects: HitRect[] = [];
    for (let i = 0; i < values.length; i += 4) {
      rects.push({ x: values[i], y: values[i + 1], width: values[i + 2], height: values[i + 3] });
    }
    return rects;
  }

  private drawOverlay(rects: HitRect[]): void {
    const doc = this.win.document;
    if (!this.overlayEl) {
      this.overlayEl = doc.createElement("div");
      this.overlayEl.id = OVERLAY_ID;
      Object.assign(this.overlayEl.style, {
        position: "fixed",
        inset: "0",
        zIndex: "999999",
        pointerEvents: "none",
      });
      doc.body.appendChild(this.overlayEl);
    }
    this.overlayEl.replaceChildren(
      ...rects.map((rect, i) => {
        const box = doc.createElement("div");
        Object.assign(box.style, {
          position: "absolute",
          left: `${rect.x}px`,
          top: `${rect.y}px`,
          width: `${rect.width}px`,
          height: `${rect.height}px`,
          border: "1.5px dashed #10b981",
          background: "rgba(16, 185, 129, 0.12)",
          borderRadius: "8px",
          pointerEvents: "none",
        });
        const label = doc.createElement("span");
        Object.assign(label.style, {
          position: "absolute",
          top: "0",
          right: "0",
          font: "bold 9px monospace",
          color: "#000",
          background: "#10b981",
          borderRadius: "3px",
          padding: "0 3px",
        });
        label.textContent = `#${i + 1} ${Math.round(rect.width)}×${Math.round(rect.height)}`;
        box.appendChild(label);
        return box;
      }),
    );
  }
}

function sameNumbers(a: readonly number[], b: readonly number[]): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}
