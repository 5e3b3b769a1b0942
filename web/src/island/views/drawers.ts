import type { IslandViewContext } from "./view-context";

export function shelfMarkup(): string {
  return `<div class="shelf-body"></div>`;
}

export function clipboardMarkup(): string {
  return `<div class="clipboard-body"></div>`;
}

export function memoMarkup(): string {
  return `<textarea class="memo-textarea" id="memo-textarea" placeholder="Write a quick note..."></textarea>`;
}

/** The file shelf, the clipboard list and the quick memo. Not built yet. */
export class Drawers {
  constructor(readonly ctx: IslandViewContext) {}

  loadShelf(): void {}

  attach(): void {}

  renderShelfList(): void {}

  renderClipboardList(): void {}

  /** Loads the memo text and its count; the text area takes the focus shortly after. */
  openMemo(): void {}

  onDragEnter(_paths: string[]): void {}

  onDragLeave(): void {}

  onFilesDropped(_paths: string[]): void {}

  relabel(): void {}
}
