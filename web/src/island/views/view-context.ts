// What every view inside the island works with, and the helpers they share to find and wire
// elements.
import type { FrameSource } from "../../app/frame-source";
import { listenDom, type Disposer } from "../../lifecycle/disposables";
import type { SettingsStore } from "../../settings/settings";
import type { IslandState } from "../island-state";
import type { IslandNotification } from "../notification";

/** What every view inside the island works with. */
export interface IslandViewContext {
  /** The island content's root: views look their elements up inside it when they draw. */
  root: HTMLElement;
  win: Window;
  /** Animation frames for the views that animate while they are on show. */
  frames: FrameSource;
  settings: SettingsStore;
  /** The state whose slot the island shows, as last passed to `showSlot`. */
  slotName(): IslandState | string;
  /** Draws a card into the notification slot. */
  setNotification(notification: IslandNotification): void;
  /** Asks the island for a state through the bus. */
  requestState(state: IslandState): void;
  /** Collapses the island back to "idle". */
  collapse(): void;
}

/** The element with `id` inside the island, or null. */
export function byId<T extends HTMLElement = HTMLElement>(root: ParentNode, id: string): T | null {
  return root.querySelector<T>(`#${id}`);
}

/**
 * Runs `handler` on a click of the element `id`; the click never reaches the
 * pill's own click rules.
 */
export function onClick(root: ParentNode, id: string, handler: (e: MouseEvent) => void): Disposer {
  const el = byId(root, id);
  if (!el) return () => {};
  return listenDom(el, "click", (e: MouseEvent) => {
    e.stopPropagation();
    handler(e);
  });
}

/**
 * Sets the text of the element `id` when it exists and shows something else:
 * writing the same text again still replaces the text node, which costs a
 * layout and a repaint even in a slot nobody sees.
 */
export function setText(root: ParentNode, id: string, text: string): void {
  const el = byId(root, id);
  if (el && el.textContent !== text) el.textContent = text;
}
