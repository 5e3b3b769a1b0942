// The stored list of copied texts.
import { Feature } from "../lifecycle/feature";
import { jsonSetting, type SettingsStore } from "../settings/settings";
import { randomId } from "./random-id";
import { finiteOr, isRecord } from "./stored-fields";

export interface ClipboardEntry {
  id: string;
  /** Trimmed, 1..4000 characters, unique within the list. */
  text: string;
  /** Pinned entries sort first and survive clearing. */
  pinned: boolean;
  /** The last time the text was copied, ms since the epoch. */
  copiedAt: number;
}

const MAX_ENTRIES = 15;
const MAX_TEXT = 4000;

/**
 * A stored entry as the list can draw it, or null. An entry without a text
 * could not be shown, matched or copied back; one without an id gets a new
 * one, so that its row can still be pinned and deleted.
 */
function readEntry(value: unknown): ClipboardEntry | null {
  if (!isRecord(value) || typeof value.text !== "string") return null;
  const copiedAt = finiteOr(value.copiedAt, 0);
  return {
    id: typeof value.id === "string" && value.id !== "" ? value.id : randomId("clip_", copiedAt),
    text: value.text,
    pinned: value.pinned === true,
    copiedAt,
  };
}

/** The list as stored, display order; a stored value that is not a list means empty. */
export const CLIPBOARD_HISTORY = jsonSetting<ClipboardEntry[]>(
  "pelko_clipboard_history_v1",
  [],
  (parsed) =>
    Array.isArray(parsed)
      ? parsed
          .slice(0, MAX_ENTRIES)
          .map(readEntry)
          .filter((entry): entry is ClipboardEntry => entry !== null)
      : undefined,
);

/** Pinned first, then by last copy, newest first; equal times keep their order (a stable sort). */
function displayOrder(a: ClipboardEntry, b: ClipboardEntry): number {
  if (a.pinned !== b.pinned) return a.pinned ? -1 : 1;
  return b.copiedAt - a.copiedAt;
}

/** The last 15 copied texts for the island's clipboard list. */
export class ClipboardHistory extends Feature {
  private entries: ClipboardEntry[] = [];

  constructor(readonly settings: SettingsStore) {
    super();
  }

  override start(): void {
    // A copy: the setting's default list is shared.
    this.entries = [...this.settings.get(CLIPBOARD_HISTORY)];
  }

  /** Keeps a copied text, or moves it to the top of its group; null when it is refused. */
  add(text: string): ClipboardEntry | null {
    const content = text.trim();
    if (content === "" || content.length > MAX_TEXT) return null;
    const now = Date.now();
    let entry = this.entries.find((item) => item.text === content);
    if (entry) {
      entry.copiedAt = now;
    } else {
      entry = { id: randomId("clip_", now), text: content, pinned: false, copiedAt: now };
      this.entries.unshift(entry);
    }
    this.sortAndSave();
    // With 15 pinned entries the cut drops the newcomer itself.
    return this.entries.includes(entry) ? { ...entry } : null;
  }

  togglePin(id: string): void {
    const entry = this.entries.find((item) => item.id === id);
    if (!entry) return;
    entry.pinned = !entry.pinned;
    this.sortAndSave();
  }

  remove(id: string): void {
    this.entries = this.entries.filter((item) => item.id !== id);
    this.save();
  }

  clearUnpinned(): void {
    this.entries = this.entries.filter((item) => item.pinned);
    this.save();
  }

  getAll(): ClipboardEntry[] {
    return this.entries.map((entry) => ({ ...entry }));
  }

  private sortAndSave(): void {
    this.entries.sort(displayOrder);
    this.entries.length = Math.min(this.entries.length, MAX_ENTRIES);
    this.save();
  }

  private save(): void {
    this.settings.set(CLIPBOARD_HISTORY, this.entries);
  }
}
