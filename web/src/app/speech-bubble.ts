// The text bubble beside the free pet.
import { listenDom } from "../lifecycle/disposables";
import { Feature } from "../lifecycle/feature";

/** The text bubble beside the free pet; a click hides it. */
export class SpeechBubble extends Feature {
  readonly el: HTMLDivElement;
  private readonly textEl: HTMLSpanElement;
  private readonly pendingHide = this.ownTimeout();
  private left = NaN;
  private top = NaN;

  constructor(doc: Document) {
    super();
    this.el = doc.createElement("div");
    this.el.className = "pelko-speech-bubble";
    const content = doc.createElement("div");
    content.className = "bubble-content";
    this.textEl = doc.createElement("span");
    this.textEl.className = "bubble-text";
    content.appendChild(this.textEl);
    const tail = doc.createElement("div");
    tail.className = "bubble-tail";
    this.el.append(content, tail);
  }

  override start(): void {
    this.own(listenDom(this.el, "click", () => this.hide()));
  }

  say(text: string, ms = 4200): void {
    // Outside text: shown as plain text, never as markup.
    this.textEl.textContent = text;
    this.el.classList.add("visible");
    this.pendingHide.set(ms, () => this.hide());
  }

  hide(): void {
    this.pendingHide.cancel();
    this.el.classList.remove("visible");
  }

  /** Places the bubble above and left of the pet at (x, y), or beside and below it near the edges. */
  updatePosition(x: number, y: number): void {
    let left = x - 150;
    let top = y - 68;
    if (left < 16) left = x + 90;
    if (top < 60) top = y + 100;
    if (left === this.left && top === this.top) return;
    this.left = left;
    this.top = top;
    this.el.style.left = `${left}px`;
    this.el.style.top = `${top}px`;
  }
}
