/** The text bubble beside the free pet. */
export class SpeechBubble {
  readonly el: HTMLDivElement;
  private readonly textEl: HTMLSpanElement;
  private hideTimeout: ReturnType<typeof setTimeout> | null = null;

  constructor(doc: Document) {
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
    this.el.addEventListener("click", () => this.hide());
  }

  say(text: string, ms = 4200): void {
    this.cancelHide();
    // Outside text: shown as plain text, never as markup.
    this.textEl.textContent = text;
    this.el.classList.add("visible");
    this.hideTimeout = setTimeout(() => this.hide(), ms);
  }

  hide(): void {
    this.cancelHide();
    this.el.classList.remove("visible");
  }

  /** Places the bubble above and left of the pet at (x, y), or beside and below it near the edges. */
  updatePosition(x: number, y: number): void {
    let left = x - 150;
    let top = y - 68;
    if (left < 16) left = x + 90;
    if (top < 60) top = y + 100;
    this.el.style.left = `${left}px`;
    this.el.style.top = `${top}px`;
  }

  private cancelHide(): void {
    if (this.hideTimeout !== null) clearTimeout(this.hideTimeout);
    this.hideTimeout = null;
  }
}
