// What clicks, double clicks, Escape and hovering do to the pill, as pure rules.
import type { IslandState } from "./island-state";

// The pill's own pointer and key rules, kept apart from the DOM so that each
// rule reads as a table.

const FORM_CONTROLS = "button, input, select, textarea";

/** Clicks here belong to the view under the pointer, not to the pill. */
const CLICK_OWNED_BY_VIEW = [
  ".notif-btn",
  ".slot-notification",
  ".music-btn",
  ".chip-btn",
  FORM_CONTROLS,
  ".slot-expanded",
  ".slot-shelf",
  ".slot-clipboard",
  ".slot-music-expanded",
  ".slot-volume",
  ".slot-hud",
  ".slot-memo",
].join(", ");

const DOUBLE_CLICK_OWNED_BY_VIEW = [
  ".slot-expanded",
  ".slot-shelf",
  ".slot-music-expanded",
  FORM_CONTROLS,
].join(", ");

function insideAny(target: EventTarget | null, selector: string): boolean {
  return target instanceof Element && target.closest(selector) !== null;
}

export function isClickOwnedByView(target: EventTarget | null): boolean {
  return insideAny(target, CLICK_OWNED_BY_VIEW);
}

export function isDoubleClickOwnedByView(target: EventTarget | null): boolean {
  return insideAny(target, DOUBLE_CLICK_OWNED_BY_VIEW);
}

/** What a click on the pill does: a state to switch to, the mode toggle, or nothing. */
export function clickAction(
  state: IslandState,
  outside: boolean,
): IslandState | "toggle-mode" | null {
  if (outside || state === "empty-pill") return "toggle-mode";
  if (state === "idle" || state === "peek") return "expanded";
  if (state === "music") return "music-expanded";
  if (state === "collapsed") return "idle";
  return null;
}

/** The state a double click leads to, or null. */
export function doubleClickAction(state: IslandState): IslandState | null {
  if (state.startsWith("expanded") || state === "shelf" || state === "music-expanded") return null;
  if (state === "idle" || state === "peek") return "collapsed";
  if (state === "collapsed") return "idle";
  return null;
}

const ESCAPE_TO_IDLE: ReadonlySet<string> = new Set([
  "shelf",
  "clipboard",
  "memo",
  "volume",
  "hud",
  "context",
  "notification",
  "notification-actions",
]);

/** The state Escape leads to, or null. */
export function escapeAction(state: IslandState, musicPlaying: boolean): IslandState | null {
  if (state === "music-expanded") return musicPlaying ? "music" : "idle";
  if (state.startsWith("expanded") || ESCAPE_TO_IDLE.has(state)) return "idle";
  return null;
}

/** The pointer entering (true) or leaving the pill. */
export function hoverAction(state: IslandState, entering: boolean): IslandState | null {
  if (entering) return state === "idle" || state === "collapsed" ? "peek" : null;
  return state === "peek" ? "idle" : null;
}
