// Tells the host when something on the page moves fast and when a change has come to its end.
import type { PaintChannel } from "../bridge/host-paint";
import { listenDom } from "../lifecycle/disposables";
import { Feature } from "../lifecycle/feature";

/**
 * What the host's view needs to know on the software path (see
 * host-paint.ts): while something moves fast (the pet falls, is flung,
 * dragged or flies, the pill changes size) the host repaints the view whole
 * every few frames, so little of the path stays behind; when a change ends
 * (the motion stops, a fade or a slide is over) it does so once more at
 * once, so nothing the page no longer draws stays on the screen.
 *
 * Transitions and animations that end inside the pill are not reported:
 * the pill's black covers what they leave. Those of the pill itself, and of
 * anything outside it, are.
 */
export class ScreenMotion extends Feature {
  private readonly reasons = new Set<string>();
  private endPending = false;

  constructor(
    private readonly paint: PaintChannel,
    private readonly doc: Document,
    /** Defers the word of an ended change to the end of the task, once however many end. */
    private readonly defer: (task: () => void) => void = (task) => queueMicrotask(task),
  ) {
    super();
  }

  override start(): void {
    const ended = (event: Event) => {
      if (this.leavesPixels(event.target)) this.ended();
    };
    for (const type of ["transitionend", "transitioncancel", "animationend", "animationcancel"]) {
      this.own(listenDom(this.doc, type, ended, { capture: true }));
    }
  }

  /** Something moves fast for `reason` (true), or no longer does (false). */
  setMoving(reason: string, moving: boolean): void {
    const wasMoving = this.reasons.size > 0;
    if (moving) this.reasons.add(reason);
    else this.reasons.delete(reason);
    const isMoving = this.reasons.size > 0;
    if (isMoving === wasMoving) return;
    if (isMoving) this.paint({ moving: true });
    else this.ended();
  }

  /** A change has come to its end; said once at the end of the task. */
  ended(): void {
    if (this.endPending) return;
    this.endPending = true;
    this.defer(() => {
      this.endPending = false;
      // A fast motion still under way is swept as it goes and once when it ends.
      if (this.reasons.size === 0) this.paint({ moving: false });
    });
  }

  private leavesPixels(target: EventTarget | null): boolean {
    if (!(target instanceof Element)) return false;
    const island = target.closest(".pelko-island");
    return island === null || island === target;
  }
}
