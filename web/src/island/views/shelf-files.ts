// The files parked on the shelf, as stored.
import { jsonSetting } from "../../settings/settings";

/** A file parked on the shelf; the file itself is never copied or watched. */
export interface ShelfFile {
  /** As received, trimmed. */
  path: string;
  /** The last path segment, or the whole path when that segment is empty. */
  name: string;
  /** Upper-cased, at most 5 characters; "FILE" when the name has no extension. */
  ext: string;
  /** ms since the epoch. */
  addedAt: number;
}

export const MAX_SHELF_FILES = 12;

/** The name and extension badge shown for a path; both separators count, whatever the system. */
export function describePath(path: string): { name: string; ext: string } {
  const segment = path.slice(Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\")) + 1);
  const name = segment === "" ? path : segment;
  const dot = name.lastIndexOf(".");
  const ext =
    dot > 0
      ? name
          .slice(dot + 1)
          .toUpperCase()
          .slice(0, 5)
      : "FILE";
  return { name, ext };
}

export function shelfFileOf(path: string, addedAt: number): ShelfFile {
  return { path, ...describePath(path), addedAt };
}

/**
 * A stored entry as the shelf can draw it, or null. Only the path matters:
 * an entry without one could not be opened, and a missing name or badge is
 * rebuilt from it rather than breaking the row.
 */
function readEntry(value: unknown): ShelfFile | null {
  if (typeof value !== "object" || value === null) return null;
  const entry = value as Partial<Record<keyof ShelfFile, unknown>>;
  if (typeof entry.path !== "string") return null;
  const described = describePath(entry.path);
  return {
    path: entry.path,
    name: typeof entry.name === "string" ? entry.name : described.name,
    ext: typeof entry.ext === "string" ? entry.ext : described.ext,
    addedAt: typeof entry.addedAt === "number" ? entry.addedAt : 0,
  };
}

/** Newest first; a stored value that is not a list means an empty shelf. */
export const SHELF_FILES = jsonSetting<ShelfFile[]>("pelko_notch_shelf_v1", [], (parsed) =>
  Array.isArray(parsed)
    ? parsed
        .slice(0, MAX_SHELF_FILES)
        .map(readEntry)
        .filter((entry): entry is ShelfFile => entry !== null)
    : undefined,
);

/**
 * The shelf after a drop: each new path goes to the front in the order
 * received (so a batch's last file ends up first); blank paths and paths
 * already shelved are skipped; the oldest fall off beyond twelve.
 */
export function withDroppedPaths(
  shelf: readonly ShelfFile[],
  paths: readonly unknown[],
  now: number,
): ShelfFile[] {
  const next = [...shelf];
  for (const raw of paths) {
    const path = String(raw ?? "").trim();
    if (path === "" || next.some((file) => file.path === path)) continue;
    next.unshift(shelfFileOf(path, now));
  }
  return next.slice(0, MAX_SHELF_FILES);
}
