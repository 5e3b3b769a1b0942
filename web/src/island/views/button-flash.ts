// Short confirmations on buttons ("Copied"), and writing to the system clipboard.
import { type Disposer } from "../../lifecycle/disposables";
import { afterMs } from "../../lifecycle/timeouts";

/**
 * Shows a short confirmation on a button ("Copied"), then puts its own text
 * back. A second flash on the same button replaces the first.
 */
export class ButtonFlash {
  private readonly pending = new Map<HTMLElement, Disposer>();

  /** `restore` runs when the time is up, so it sees the texts and language of that moment. */
  show(
    button: HTMLElement,
    text: string,
    ms: number,
    restore: (button: HTMLElement) => void,
  ): void {
    this.pending.get(button)?.();
    button.textContent = text;
    this.pending.set(
      button,
      afterMs(ms, () => {
        this.pending.delete(button);
        restore(button);
      }),
    );
  }

  /** Cancels every restore still to come. */
  dispose(): void {
    for (const cancel of this.pending.values()) cancel();
    this.pending.clear();
  }
}

/** Writes text to the system clipboard; false when the web view refuses. */
export async function writeClipboard(win: Window, text: string): Promise<boolean> {
  try {
    await win.navigator.clipboard.writeText(text);
    return true;
  } catch {
    return false;
  }
}
