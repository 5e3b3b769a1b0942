// The island's drawers: the file shelf, the clipboard list and the quick memo.
import type { ActivityItem } from "../activity";
import { listenDom } from "../../lifecycle/disposables";
import { Feature } from "../../lifecycle/feature";
import { escapeHtml } from "../../services/escape-html";
import { defineSetting } from "../../settings/settings";
import { ButtonFlash, writeClipboard } from "./button-flash";
import { SHELF_FILES, withDroppedPaths, type ShelfFile } from "./shelf-files";
import { byId, onClick, setText, type IslandViewContext } from "./view-context";
import type { ActivityManager } from "../activity-manager";
import type { AppBridge } from "../../bridge/app-bridge";
import type { ClipboardHistory } from "../../services/clipboard-history";
import type { DailyProductivity } from "../../services/daily-productivity";
import type { GamificationManager } from "../../services/gamification-manager";
import type { LanguageManager } from "../../i18n/language-manager";
import type { SoundEngine } from "../../services/sound-engine";

/** The header shared by the shelf and the clipboard list: titles left, clear and close right. */
function drawerHeader(
  left: string,
  clearId: string,
  clearText: string,
  closeId: string,
  closeTitle: string,
) {
  return `<div class="shelf-header">
      <div class="shelf-header-left">${left}</div>
      <div class="shelf-header-actions">
        <button class="pet-hub-btn" id="${clearId}">${clearText}</button>
        <button class="icon-btn" id="${closeId}" title="${closeTitle}">✕</button>
      </div>
    </div>`;
}

/** The scrolling box under the header, with its empty note and its list. */
function drawerBox(boxId: string, emptyId: string, emptyText: string, listId: string) {
  return `<div class="shelf-drop-zone" id="${boxId}">
      <div class="shelf-empty-state" id="${emptyId}">${emptyText}</div>
      <div class="shelf-list" id="${listId}"></div>
    </div>`;
}

export function shelfMarkup(): string {
  const titles = `<span class="shelf-title" id="lbl-shelf-title">Notch File Shelf</span>
        <span class="shelf-hint" id="lbl-shelf-hint">Drop files onto the island</span>`;
  return (
    drawerHeader(titles, "btn-shelf-clear", "Clear All", "btn-shelf-close", "Close") +
    drawerBox("shelf-drop-zone", "shelf-empty-state", "Shelf is empty.", "shelf-list")
  );
}

export function clipboardMarkup(): string {
  const title = `<span class="shelf-title" id="lbl-clipboard-title">Clipboard History</span>`;
  return (
    drawerHeader(title, "btn-clipboard-clear", "Clear", "btn-clipboard-close", "Close (Esc)") +
    drawerBox("clipboard-scroll", "clipboard-empty-state", "Nothing copied yet.", "clipboard-list")
  );
}

export function memoMarkup(): string {
  return `<div class="memo-header">
      <div class="memo-header-left">
        <span class="memo-title" id="lbl-memo-title">Quick Note</span>
        <span class="memo-char-count" id="memo-char-count">0 chars</span>
      </div>
      <div class="memo-header-actions">
        <button class="pet-hub-btn" id="btn-memo-copy">Copy</button>
        <button class="pet-hub-btn" id="btn-memo-clear">Clear</button>
        <button class="icon-btn" id="btn-memo-close" title="Close (Esc)">✕</button>
      </div>
    </div>
    <textarea class="memo-textarea" id="memo-textarea" placeholder="Write a quick note..."></textarea>`;
}

/** The memo as plain text; an empty memo removes the key. */
export const QUICK_MEMO = defineSetting<string>({
  key: "pelko_quick_memo_v1",
  defaultValue: "",
  parse: (text) => text,
  serialise: (text) => (text === "" ? null : text),
});

/** Keeps the shelf open while files are dragged in and until the user closes it. */
export const SHELF_ACTIVITY: ActivityItem = {
  id: "notch_shelf_live",
  type: "notch_shelf",
  priority: 82,
  islandState: "shelf",
  petState: "happy",
};

const DROP_XP = 3;
const CLIP_PREVIEW_CHARS = 80;
const SHELF_COPIED_MS = 1200;
const CLIP_COPIED_MS = 1100;
const MEMO_COPIED_MS = 1200;
const MEMO_FOCUS_DELAY_MS = 120;

/** One line of a clipboard text: white space runs become one space, cut to 80 characters. */
export function clipPreview(text: string): string {
  return text.replace(/\s+/g, " ").slice(0, CLIP_PREVIEW_CHARS);
}

/** What the drawers use of the page's services. */
export interface DrawersServices {
  activityManager: ActivityManager;
  appBridge: AppBridge;
  clipboardHistory: ClipboardHistory;
  dailyProductivity: DailyProductivity;
  gamificationManager: GamificationManager;
  languageManager: LanguageManager;
  soundEngine: SoundEngine;
}

/** The file shelf, the clipboard list and the quick memo. */
export class Drawers extends Feature {
  /** Newest first, at most twelve. */
  shelfFiles: ShelfFile[] = [];
  private readonly flash = new ButtonFlash();
  private readonly memoFocus = this.ownTimeout();

  constructor(
    readonly ctx: IslandViewContext,
    private readonly services: DrawersServices,
    /** Redraws what shows the user's progress (level badge, daily recap) after an award. */
    private readonly onProgress: () => void = () => {},
  ) {
    super();
  }

  loadShelf(): void {
    this.shelfFiles = [...this.ctx.settings.get(SHELF_FILES)];
  }

  addShelfFiles(paths: readonly unknown[]): void {
    this.shelfFiles = withDroppedPaths(this.shelfFiles, paths, Date.now());
    this.saveShelf();
    this.renderShelfList();
  }

  /** Wires the three drawers' controls. */
  override start(): void {
    const { root, collapse } = this.ctx;

    const { services } = this;
    const { clipboardHistory, activityManager } = services;
    this.own(() => this.flash.dispose());

    this.own(
      onClick(root, "btn-shelf-clear", () => {
        this.shelfFiles = [];
        this.saveShelf();
        this.renderShelfList();
      }),
    );
    this.own(
      onClick(root, "btn-shelf-close", () => {
        activityManager.remove(SHELF_ACTIVITY.id);
        collapse();
      }),
    );
    const shelfList = byId(root, "shelf-list");
    if (shelfList) this.own(listenDom(shelfList, "click", (e) => this.onShelfRowClick(e)));

    this.own(
      onClick(root, "btn-clipboard-clear", () => {
        clipboardHistory.clearUnpinned();
        this.renderClipboardList();
      }),
    );
    this.own(onClick(root, "btn-clipboard-close", () => collapse()));
    const clipList = byId(root, "clipboard-list");
    if (clipList) this.own(listenDom(clipList, "click", (e) => this.onClipRowClick(e)));

    const memo = this.memoArea();
    if (memo) {
      this.own(
        listenDom(memo, "input", () => {
          this.ctx.settings.set(QUICK_MEMO, memo.value);
          this.updateMemoCharCount();
        }),
      );
    }
    this.own(
      onClick(root, "btn-memo-copy", (e) => void this.copyMemo(e.currentTarget as HTMLElement)),
    );
    this.own(
      onClick(root, "btn-memo-clear", () => {
        if (!memo) return;
        memo.value = "";
        this.ctx.settings.set(QUICK_MEMO, "");
        this.updateMemoCharCount();
        memo.focus({ preventScroll: true });
      }),
    );
    this.own(onClick(root, "btn-memo-close", () => collapse()));
  }

  renderShelfList(): void {
    const { root } = this.ctx;

    const { services } = this;
    const texts = services.languageManager.t().petHub;
    const count = this.shelfFiles.length;
    const badge = byId(root, "shelf-count-top");
    if (badge) {
      badge.textContent = String(count);
      badge.style.display = count > 0 ? "inline-flex" : "none";
    }
    setText(root, "btn-tools-shelf", count > 0 ? `${texts.fileShelf} (${count})` : texts.fileShelf);

    const list = byId(root, "shelf-list");
    const empty = byId(root, "shelf-empty-state");
    if (empty) empty.style.display = count === 0 ? "block" : "none";
    if (!list) return;
    list.innerHTML = this.shelfFiles
      .map((file, idx) => {
        const button = (act: string, label: string, extra = "") =>
          `<button class="shelf-mini-btn${extra}" data-act="${act}" data-idx="${idx}">${escapeHtml(label)}</button>`;
        return `<div class="shelf-item">
          <span class="shelf-ext-badge">${escapeHtml(file.ext)}</span>
          <span class="shelf-file-name" title="${escapeHtml(file.path)}">${escapeHtml(file.name)}</span>
          <div class="shelf-item-actions">
            ${button("open", texts.shelfOpen, " primary")}
            ${button("reveal", texts.shelfReveal)}
            ${button("copy", texts.shelfCopy)}
            ${button("remove", "✕", " danger")}
          </div>
        </div>`;
      })
      .join("");
  }

  renderClipboardList(): void {
    const { root } = this.ctx;

    const { services } = this;
    const dict = services.languageManager.t();
    const entries = services.clipboardHistory.getAll();
    const title = dict.petHub.clipboardTitle;
    setText(
      root,
      "btn-tools-clipboard",
      entries.length > 0 ? `${title} (${entries.length})` : title,
    );

    const list = byId(root, "clipboard-list");
    const empty = byId(root, "clipboard-empty-state");
    if (empty) empty.style.display = entries.length === 0 ? "block" : "none";
    if (!list) return;
    list.innerHTML = entries
      .map((entry) => {
        const id = escapeHtml(entry.id);
        const button = (act: string, label: string, extra: string) =>
          `<button class="shelf-mini-btn${extra}" data-clip-act="${act}" data-clip-id="${id}">${escapeHtml(label)}</button>`;
        return `<div class="shelf-item${entry.pinned ? " pinned-clip" : ""}">
          <span class="shelf-file-name" title="${escapeHtml(entry.text)}">${escapeHtml(clipPreview(entry.text))}</span>
          <div class="shelf-item-actions">
            ${button("copy", dict.scratchpad.copy, " primary")}
            ${button("pin", dict.petHub.clipboardPin, entry.pinned ? " primary" : "")}
            ${button("del", "✕", " danger")}
          </div>
        </div>`;
      })
      .join("");
  }

  /** Loads the memo text and its count; the text area takes the focus shortly after. */
  openMemo(): void {
    const memo = this.memoArea();
    if (memo) memo.value = this.ctx.settings.get(QUICK_MEMO);
    this.updateMemoCharCount();
    this.memoFocus.set(MEMO_FOCUS_DELAY_MS, () => this.memoArea()?.focus({ preventScroll: true }));
  }

  updateMemoCharCount(): void {
    const length = this.memoArea()?.value.length ?? 0;
    const word = this.services.languageManager.t().scratchpad.characters;
    setText(this.ctx.root, "memo-char-count", `${length} ${word}`);
  }

  onDragEnter(_paths: string[]): void {
    byId(this.ctx.root, "shelf-drop-zone")?.classList.add("drag-active");
    this.showShelfActivity();
  }

  onDragLeave(): void {
    byId(this.ctx.root, "shelf-drop-zone")?.classList.remove("drag-active");
    if (this.shelfFiles.length === 0) this.services.activityManager.remove(SHELF_ACTIVITY.id);
  }

  onFilesDropped(paths: unknown): void {
    byId(this.ctx.root, "shelf-drop-zone")?.classList.remove("drag-active");
    if (Array.isArray(paths) && paths.length > 0) {
      const { soundEngine, gamificationManager, dailyProductivity } = this.services;
      this.addShelfFiles(paths);
      soundEngine.playCuteChirp("happy");
      gamificationManager.addXP(DROP_XP, "Parked file in Notch Shelf");
      dailyProductivity.recordXP(DROP_XP);
      this.onProgress();
    }
    this.showShelfActivity();
  }

  relabel(): void {
    const { root } = this.ctx;

    const { services } = this;
    const { petHub, scratchpad } = services.languageManager.t();
    const labels: [string, string][] = [
      ["lbl-shelf-title", petHub.shelfTitle],
      ["lbl-shelf-hint", petHub.shelfDropHint],
      ["btn-shelf-clear", petHub.shelfClear],
      ["shelf-empty-state", petHub.shelfEmpty],
      ["lbl-clipboard-title", petHub.clipboardTitle],
      ["btn-clipboard-clear", petHub.clipboardClear],
      ["clipboard-empty-state", petHub.clipboardEmpty],
      ["lbl-memo-title", scratchpad.title],
      ["btn-memo-copy", scratchpad.copy],
      ["btn-memo-clear", scratchpad.clear],
    ];
    for (const [id, text] of labels) setText(root, id, text);
    const memo = this.memoArea();
    if (memo) memo.placeholder = scratchpad.placeholder;
    this.updateMemoCharCount();
  }

  /**
   * Puts the shelf item on the stack. When it is on the stack already (the
   * island was sent away with Escape, which leaves it there), pushing it
   * again changes nothing, so it is announced once more to bring the shelf
   * back for the new drag.
   */
  private showShelfActivity(): void {
    const { activityManager } = this.services;
    activityManager.push(SHELF_ACTIVITY);
    const shown = byId(this.ctx.root, "shelf-drop-zone")?.closest(".island-slot.active");
    if (!shown && activityManager.getCurrent()?.id === SHELF_ACTIVITY.id) {
      activityManager.reannounceActive();
    }
  }

  private saveShelf(): void {
    this.ctx.settings.set(SHELF_FILES, this.shelfFiles);
  }

  private memoArea(): HTMLTextAreaElement | null {
    return byId<HTMLTextAreaElement>(this.ctx.root, "memo-textarea");
  }

  private onShelfRowClick(e: Event): void {
    const button = (e.target as Element).closest<HTMLElement>("[data-act]");
    if (!button) return;
    e.stopPropagation();
    const idx = Number(button.dataset.idx);
    const file = this.shelfFiles[idx];
    if (!file) return;
    const { appBridge, languageManager } = this.services;
    switch (button.dataset.act) {
      case "open":
        void appBridge.openShelfFile(file.path);
        break;
      case "reveal":
        void appBridge.revealShelfFile(file.path);
        break;
      case "copy":
        void writeClipboard(this.ctx.win, file.path).then((ok) => {
          if (!ok) return;
          this.flash.show(button, languageManager.t().petHub.shelfCopied, SHELF_COPIED_MS, (b) => {
            b.textContent = languageManager.t().petHub.shelfCopy;
          });
        });
        break;
      case "remove":
        this.shelfFiles.splice(idx, 1);
        this.saveShelf();
        this.renderShelfList();
        break;
    }
  }

  private onClipRowClick(e: Event): void {
    const button = (e.target as Element).closest<HTMLElement>("[data-clip-act]");
    if (!button) return;
    e.stopPropagation();
    const id = button.dataset.clipId ?? "";
    const { clipboardHistory, soundEngine, languageManager } = this.services;
    const entry = clipboardHistory.getAll().find((item) => item.id === id);
    if (!entry) return;
    switch (button.dataset.clipAct) {
      case "copy":
        void writeClipboard(this.ctx.win, entry.text).then((ok) => {
          if (!ok) return;
          soundEngine.playCuteChirp("click");
          this.flash.show(button, languageManager.t().petHub.shelfCopied, CLIP_COPIED_MS, (b) => {
            b.textContent = languageManager.t().scratchpad.copy;
          });
        });
        break;
      case "pin":
        clipboardHistory.togglePin(id);
        this.renderClipboardList();
        break;
      case "del":
        clipboardHistory.remove(id);
        this.renderClipboardList();
        break;
    }
  }

  private async copyMemo(button: HTMLElement): Promise<void> {
    const { soundEngine, languageManager } = this.services;
    if (!(await writeClipboard(this.ctx.win, this.memoArea()?.value ?? ""))) return;
    soundEngine.playCuteChirp("click");
    this.flash.show(button, languageManager.t().scratchpad.copied, MEMO_COPIED_MS, (b) => {
      b.textContent = languageManager.t().scratchpad.copy;
    });
  }
}
