import type { AppBridge } from "../bridge/app-bridge";
import type { HitRect } from "../bridge/records";
import { afterMs, listenDom, type Disposer } from "../lifecycle/disposables";
import { Feature } from "../lifecycle/feature";
import type { FrameSource } from "./frame-source";

/** Pixels added on every side of a measured element. */
const MARGIN = 6;
/** At most one send per this many ms, plus one trailing send with the latest list. */
const SEND_INTERVAL_MS = 50;
const OVERLAY_ID = "hit-test-debug-overlay";

/**
 * Keeps the window's click-through regions in step with what the page shows:
 * the window takes the mouse only over the registered elements. Tracking
 * (every frame, and every resize) runs from `start` until `dispose`.
 */
export class HitTester extends Feature {
  private readonly elements = new Set<Element>();
  private lastRectsJson = "";
  private latest: HitRect[] = [];
  private lastIpcTime = 0;
  private cancelPendingSend: Disposer | null = null;
  private overlayEl: HTMLElement | null = null;
  private isDebugOverlayVisible = false;
  /** While both page layers are hidden nothing may take the mouse. */
  private isPageHidden = false;

  constructor(
    readonly windowLabel: string,
    private readonly bridge: AppBridge,
    private readonly win: Window,
    private readonly frames: FrameSource,
  ) {
    super();
  }

  override start(): void {
    let tracking = true;
    const track = () => {
      if (!tracking) return;
      this.measure();
      this.frames.requestFrame(track);
    };
    this.frames.requestFrame(track);
    this.own(() => (tracking = false));
    this.own(listenDom(this.win, "resize", () => this.measure(true)));
    this.own(() => this.cancelTrailingSend());
  }

  register(el: Element): void {
    this.elements.add(el);
    this.measure();
  }

  unregister(el: Element): void {
    this.elements.delete(el);
    this.measure();
  }

  /** Both page layers hidden (true) or shown again: no regions while hidden. */
  setPageHidden(hidden: boolean): void {
    if (hidden === this.isPageHidden) return;
    this.isPageHidden = hidden;
    this.measure(true);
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
    const rects = this.measureRects();
    if (this.isDebugOverlayVisible) this.drawOverlay(rects);

    const json = JSON.stringify(rects);
    if (json === this.lastRectsJson) return;
    this.lastRectsJson = json;
    this.latest = rects;

    const elapsed = this.frames.now() - this.lastIpcTime;
    if (force || elapsed >= SEND_INTERVAL_MS) {
      this.cancelTrailingSend();
      this.send(rects);
    } else if (this.cancelPendingSend === null) {
      // The trailing send carries whatever list is the latest when it fires.
      this.cancelPendingSend = afterMs(SEND_INTERVAL_MS - elapsed, () => {
        this.cancelPendingSend = null;
        this.send(this.latest);
      });
    }
  }

  private cancelTrailingSend(): void {
    this.cancelPendingSend?.();
    this.cancelPendingSend = null;
  }

  private send(rects: HitRect[]): void {
    this.lastIpcTime = this.frames.now();
    void this.bridge.setHitRegions(this.windowLabel, rects);
  }

  private measureRects(): HitRect[] {
    const rects: HitRect[] = [];
    if (this.isPageHidden) return rects;
    for (const el of this.elements) {
      if (!el.isConnected) {
        this.elements.delete(el);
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
        rects.push({
          x: Math.max(0, Math.floor(box.left - MARGIN)),
          y: Math.max(0, Math.floor(box.top - MARGIN)),
          width: Math.ceil(box.width + 2 * MARGIN),
          height: Math.ceil(box.height + 2 * MARGIN),
        });
      }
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
