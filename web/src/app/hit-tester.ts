// Keeps the back end told which parts of the page take the pointer: the registered elements' boxes, as
// the page measurer measures them, sent as rectangles.
import type { AppBridge } from "../bridge/app-bridge";
import type { HitRect } from "../bridge/records";
import { listenDom } from "../lifecycle/disposables";
import { Feature } from "../lifecycle/feature";
import type { FrameSource } from "./frame-source";
import type { Measurements, PageMeasurer } from "./page-measurer";

/** Pixels added on every side of a measured element. */
const MARGIN = 6;
/** At most one send per this many ms, plus one trailing send with the latest list. */
const SEND_INTERVAL_MS = 50;
/** Below this opacity an element takes no clicks (a fade's last frames). */
const SHOWN_OPACITY = 0.05;
const OVERLAY_ID = "hit-test-debug-overlay";

/**
 * Keeps the window's click-through regions in step with what the page shows:
 * the window takes the mouse only over the registered elements. The page
 * measurer watches them and measures them in the page's frames once one may
 * have changed; each measurement that changes the regions is sent.
 */
export class HitTester extends Feature {
  private readonly elements = new Set<Element>();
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
  /** The next change is sent at once, whatever the send interval says. */
  private sendAtOnce = false;
  private isStarted = false;

  constructor(
    readonly windowLabel: string,
    private readonly bridge: AppBridge,
    private readonly win: Window,
    private readonly frames: FrameSource,
    private readonly measurer: PageMeasurer,
  ) {
    super();
  }

  override start(): void {
    this.isStarted = true;
    this.own(this.measurer.onMeasured((boxes) => this.measured(boxes)));
    this.own(() => {
      this.isStarted = false;
      // Forgotten as well: a later unregister must not take another user's watch away.
      for (const el of this.elements) this.measurer.unwatch(el);
      this.elements.clear();
      this.trailingSend.cancel();
    });
    // A resized window's regions are sent at once, as a page shown again.
    this.own(
      listenDom(this.win, "resize", () => {
        this.sendAtOnce = true;
        this.measurer.measureNow();
      }),
    );
    this.measurer.invalidate();
  }

  register(el: Element): void {
    if (this.elements.has(el)) return;
    this.elements.add(el);
    this.measurer.watch(el);
    // Measured and sent at once, not in the next frame, also before this
    // starts: the window's first input region then reaches the window
    // manager before the page's first frames (sent a frame later, the first
    // full screen after start waited up to most of a second, composited).
    const boxes = this.measurer.measureNow();
    if (!this.isStarted) this.measured(boxes);
  }

  unregister(el: Element): void {
    if (!this.elements.delete(el)) return;
    this.measurer.unwatch(el);
  }

  /** Both page layers hidden (true) or shown again: no regions while hidden. */
  setPageHidden(hidden: boolean): void {
    if (hidden === this.isPageHidden) return;
    this.isPageHidden = hidden;
    if (hidden) {
      // The page's frames stop while it is hidden: the empty list goes now.
      this.update([], true);
    } else {
      this.sendAtOnce = true;
      this.measurer.measureNow();
    }
  }

  toggleDebugOverlay(): boolean {
    this.isDebugOverlayVisible = !this.isDebugOverlayVisible;
    if (this.isDebugOverlayVisible) {
      this.drawOverlay(this.latest);
    } else {
      this.overlayEl?.remove();
      this.overlayEl = null;
    }
    return this.isDebugOverlayVisible;
  }

  /** Turns one measurement into the regions and sends them when they changed. */
  private measured(boxes: Measurements): void {
    const values = this.scratch;
    values.length = 0;
    for (const el of this.isPageHidden ? [] : this.elements) {
      if (!el.isConnected) {
        // Taken off the page for good: not watched any more.
        this.unregister(el);
        continue;
      }
      const box = boxes.get(el);
      if (!box || box.opacity < SHOWN_OPACITY || box.width <= 0 || box.height <= 0) continue;
      values.push(
        Math.max(0, Math.floor(box.left - MARGIN)),
        Math.max(0, Math.floor(box.top - MARGIN)),
        Math.ceil(box.width + 2 * MARGIN),
        Math.ceil(box.height + 2 * MARGIN),
      );
    }
    const force = this.sendAtOnce;
    this.sendAtOnce = false;
    this.update(values, force);
  }

  /** Sends `values` (four numbers a region) when they differ from the last list, paced. */
  private update(values: number[], force: boolean): void {
    const last = this.lastRects;
    if (last !== null && sameNumbers(last, values)) return;
    // The two lists swap roles, so measuring keeps reusing them.
    this.scratch = last ?? [];
    this.lastRects = values;
    const rects: HitRect[] = [];
    for (let i = 0; i < values.length; i += 4) {
      rects.push({ x: values[i], y: values[i + 1], width: values[i + 2], height: values[i + 3] });
    }
    this.latest = rects;
    if (this.isDebugOverlayVisible) this.drawOverlay(rects);

    const elapsed = this.frames.now() - this.lastIpcTime;
    if (force || elapsed >= SEND_INTERVAL_MS) {
      this.trailingSend.cancel();
      this.send(rects);
    } else if (!this.trailingSend.pending) {
      // The trailing send carries whatever list is the latest when it fires.
      this.trailingSend.set(SEND_INTERVAL_MS - elapsed, () => this.send(this.latest));
    }
  }

  private send(rects: HitRect[]): void {
    this.lastIpcTime = this.frames.now();
    void this.bridge.setHitRegions(this.windowLabel, rects);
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
