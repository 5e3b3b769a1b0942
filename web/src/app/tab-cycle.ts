// Tab and Shift+Tab inside the view that has the keyboard: round its visible controls, as in a dialog.
import { listenDom } from "../lifecycle/disposables";
import { Feature } from "../lifecycle/feature";
import type { KeyboardFocus } from "./keyboard-focus";

const CONTROLS = 'button, input, select, textarea, a[href], [tabindex], [contenteditable="true"]';

/** The controls of `view` that Tab visits, in document order: those a user can see and use. */
function visibleControls(view: Element): HTMLElement[] {
  const win = view.ownerDocument.defaultView;
  return [...view.querySelectorAll<HTMLElement>(CONTROLS)].filter(
    (el) =>
      el.tabIndex >= 0 &&
      !el.matches(":disabled") &&
      el.closest("[inert]") === null &&
      el.getClientRects().length > 0 &&
      win?.getComputedStyle(el).visibility === "visible",
  );
}

/**
 * Keeps Tab within the open view, as a dialog does. Left to the web view, Tab
 * walks the whole document and, past its last control, out of the page, where
 * the keyboard then reaches nothing. Here it goes round the visible controls
 * of the view that has the keyboard and wraps at either end. With nothing
 * focused in the view it starts where the user last pressed the pointer in
 * it, as the web view would, else at the view's first (backwards, last)
 * control. With no view open, Tab does nothing.
 */
export class TabCycle extends Feature {
  /** Where the pointer was last pressed. */
  private pressedAt: Element | null = null;

  constructor(
    private readonly win: Window,
    private readonly keyboard: Pick<KeyboardFocus, "viewOf">,
  ) {
    super();
  }

  override start(): void {
    const capture = { capture: true };
    this.own(
      listenDom(
        this.win,
        "pointerdown",
        (e) => (this.pressedAt = e.target instanceof Element ? e.target : null),
        capture,
      ),
    );
    this.own(listenDom(this.win, "keydown", (e: KeyboardEvent) => this.onKey(e), capture));
  }

  private onKey(e: KeyboardEvent): void {
    if (!isTab(e) || e.altKey || e.ctrlKey || e.metaKey) return;
    e.preventDefault();
    const focused = this.win.document.activeElement;
    const view = this.keyboard.viewOf(focused);
    if (!view) return;
    const controls = visibleControls(view);
    const next = nextControl(controls, focused, this.startingPoint(view), e.shiftKey);
    // Moved by script, the focus is marked only when asked (the web view
    // would not after a click); a focus Tab moved is always marked.
    const options: FocusOptions & { focusVisible: boolean } = { focusVisible: true };
    next?.focus(options);
  }

  private startingPoint(view: Element): Element | null {
    const pressed = this.pressedAt;
    return pressed && pressed.isConnected && view.contains(pressed) ? pressed : null;
  }
}

/**
 * Shift+Tab reaches the page without a key name (the X server calls it
 * ISO_Left_Tab, which the web view does not name), but with the key code the
 * web view itself moves the focus by.
 */
function isTab(e: KeyboardEvent): boolean {
  const TAB_KEY_CODE = 9;
  return e.key === "Tab" || e.keyCode === TAB_KEY_CODE;
}

/**
 * The control Tab (or, backwards, Shift+Tab) moves to from `focused`; from
 * outside the list, the first one after (before) `from`, else the first (last).
 */
export function nextControl(
  controls: readonly HTMLElement[],
  focused: Element | null,
  from: Element | null,
  backwards: boolean,
): HTMLElement | undefined {
  const count = controls.length;
  if (count === 0) return undefined;
  const step = (at: number) => controls[(at + (backwards ? count - 1 : 1)) % count];
  const at = controls.findIndex((el) => el === focused);
  if (at >= 0) return step(at);
  if (from) {
    // A press on a control's own content (an icon in a button) starts at that control.
    const pressed = controls.findIndex((el) => el.contains(from));
    if (pressed >= 0) return step(pressed);
    const side = backwards ? Node.DOCUMENT_POSITION_PRECEDING : Node.DOCUMENT_POSITION_FOLLOWING;
    const beside = controls.filter((el) => (from.compareDocumentPosition(el) & side) !== 0);
    const found = backwards ? beside.at(-1) : beside[0];
    if (found) return found;
  }
  return backwards ? controls[count - 1] : controls[0];
}
