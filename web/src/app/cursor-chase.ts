// The cursor chase: polls the pointer's position from the back end and draws the red dot the pet
// runs after.
import type { AppBridge } from "../bridge/app-bridge";
import type { Disposer } from "../lifecycle/disposables";
import { Feature } from "../lifecycle/feature";
import { everyMs } from "../lifecycle/timeouts";
import type { Point } from "./roaming-rules";

const POLL_MS = 50;
const DOT_ID = "pelko-laser-dot";

/**
 * The red dot the pet runs after: while on, the pointer's position is asked
 * of the back end every 50 ms and becomes the target; a failed or empty
 * answer keeps the last one.
 */
export class CursorChase extends Feature {
  isChasingCursor = false;
  chaseTargetPos: Point | null = null;
  chaseCelebrateUntil = 0;
  laserDotEl: HTMLElement | null = null;
  private stopPoll: Disposer | null = null;

  constructor(
    private readonly doc: Document,
    private readonly bridge: AppBridge,
    /** Polling goes on only while this holds (the pet stands free). */
    private readonly canPoll: () => boolean,
  ) {
    super();
  }

  /** Leaves the dot and the poll behind when the pet's feature goes. */
  override start(): void {
    this.own(() => {
      this.stopChasing();
      this.laserDotEl?.remove();
      this.laserDotEl = null;
    });
  }

  startChasing(): void {
    this.isChasingCursor = true;
    this.showDot(true);
    this.stopPoll = everyMs(POLL_MS, () => {
      if (!this.isChasingCursor || !this.canPoll()) return;
      void this.bridge.getCursorPos().then((pos) => {
        if (!Array.isArray(pos) || !Number.isFinite(pos[0]) || !Number.isFinite(pos[1])) return;
        this.chaseTargetPos = { x: pos[0], y: pos[1] };
        // A late answer after the chase ended is kept, but the dot stays hidden.
        if (this.isChasingCursor) this.placeDot(this.chaseTargetPos);
      });
    });
  }

  stopChasing(): void {
    this.isChasingCursor = false;
    this.stopPoll?.();
    this.stopPoll = null;
    this.showDot(false);
    this.chaseTargetPos = null;
  }

  private showDot(shown: boolean): void {
    if (!shown) {
      if (this.laserDotEl) this.laserDotEl.style.display = "none";
      return;
    }
    if (!this.laserDotEl) {
      const dot = this.doc.createElement("div");
      dot.id = DOT_ID;
      this.doc.body.appendChild(dot);
      this.laserDotEl = dot;
    }
    this.laserDotEl.style.display = "block";
  }

  private placeDot(pos: Point): void {
    if (!this.laserDotEl) return;
    this.laserDotEl.style.left = `${pos.x}px`;
    this.laserDotEl.style.top = `${pos.y}px`;
  }
}
