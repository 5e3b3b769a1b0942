// Who in the page needs typing to reach it: the window holds the keyboard while anyone does.
import type { AppBridge } from "../bridge/app-bridge";

/**
 * The page's parts that take the keyboard (the island's typing views, the
 * developer panel) claim it by name and release it when they close. Each
 * claim asks the window for the focus again (a view opened on top of another
 * needs it as much); once the last claim is released the window gives the
 * keyboard back to the window that had it, so typing goes on where it was.
 *
 * A claim names the view that typing goes to, which Tab keeps to.
 *
 * Every holder closes on Escape (the island's typing views go back to idle,
 * the developer panel closes), so the window gives the keyboard back as
 * Escape is pressed, before the page has closed anything: what the user
 * types right after Escape goes where it went before, even while the page is
 * slow to close. The page's release follows as for any other close.
 */
export class KeyboardFocus {
  /** Each holder's view, the latest claim last. */
  private readonly holders = new Map<string, Element | null>();

  constructor(
    private readonly bridge: Pick<AppBridge, "focusMainWindow" | "releaseMainWindowFocus">,
  ) {}

  claim(holder: string, view: Element | null = null): void {
    this.holders.delete(holder);
    this.holders.set(holder, view);
    void this.bridge.focusMainWindow({ releaseOnEscape: true });
  }

  /** Nothing for a holder without a claim. */
  release(holder: string): void {
    if (!this.holders.delete(holder) || this.holders.size > 0) return;
    void this.bridge.releaseMainWindowFocus();
  }

  isClaimed(): boolean {
    return this.holders.size > 0;
  }

  /** The open view that holds `el`, else the one that took the keyboard last; null with none open. */
  viewOf(el: Element | null): Element | null {
    let latest: Element | null = null;
    for (const view of this.holders.values()) {
      if (!view) continue;
      if (el && view.contains(el)) return view;
      latest = view;
    }
    return latest;
  }
}
