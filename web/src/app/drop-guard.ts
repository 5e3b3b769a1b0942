// What the page does with a dragged link or text: typed into a text field, refused anywhere else.
import { listenDom } from "../lifecycle/disposables";
import { Feature } from "../lifecycle/feature";

/** Input types whose field holds one line of free text. */
const TEXT_INPUT_TYPES: ReadonlySet<string> = new Set([
  "text",
  "search",
  "url",
  "email",
  "tel",
  "password",
]);

/** Whether a drop on this target lands in a text field that takes typing. */
export function takesDroppedText(target: EventTarget | null): boolean {
  if (typeof (target as Element | null)?.closest !== "function") return false;
  const field = (target as Element).closest<HTMLElement>("textarea, input, [contenteditable]");
  if (!field) return false;
  if (field.tagName !== "TEXTAREA" && field.tagName !== "INPUT") return field.isContentEditable;
  const input = field as HTMLInputElement | HTMLTextAreaElement;
  if (input.disabled || input.readOnly) return false;
  return input.tagName === "TEXTAREA" || TEXT_INPUT_TYPES.has(input.type);
}

/**
 * Links and text dragged over the page from another program. The web view
 * would take a link dropped anywhere and go to it; here only a text field
 * takes a drop (the web view types it in), and everywhere else the drag is
 * refused, so its source knows nothing was dropped. Files never come here:
 * the host takes them for the shelf before the page sees them.
 */
export class DropGuard extends Feature {
  constructor(private readonly win: Window) {
    super();
  }

  override start(): void {
    const refuse = (e: Event) => {
      if (takesDroppedText(e.target)) return;
      e.preventDefault();
      const transfer = (e as DragEvent).dataTransfer;
      if (transfer) transfer.dropEffect = "none";
    };
    // Captured first, so no part of the page accepts a drop it does not type in.
    for (const type of ["dragenter", "dragover", "drop"]) {
      this.own(listenDom(this.win, type, refuse, { capture: true }));
    }
  }
}
