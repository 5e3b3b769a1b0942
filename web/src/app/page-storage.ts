// Local storage may be missing or refuse access (private modes, a sandboxed
// view); the page then behaves as if nothing were stored and writes nothing.

export function pageStorage(win: Window = window): Storage | null {
  try {
    return win.localStorage ?? null;
  } catch {
    return null;
  }
}

export function readKey(storage: Storage | null, key: string): string | null {
  try {
    return storage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

/** Writes a value; a refused write is ignored. */
export function writeKey(storage: Storage | null, key: string, value: string): void {
  try {
    storage?.setItem(key, value);
  } catch {
    // The setting stays in effect for this session only.
  }
}
