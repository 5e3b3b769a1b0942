// Page settings in local storage. Each feature declares its settings next to
// its code with the helpers below; the stored texts are fixed by the features
// ("on"/"off", "true"/"false", JSON records), so a value written by one
// version of the page reads the same in the next.

/** One stored setting: its key, its default, and how its text reads and is written. */
export interface Setting<T> {
  readonly key: string;
  readonly defaultValue: T;
  /** The value a stored text stands for; undefined means "use the default". */
  parse(text: string): T | undefined;
  /** The text stored for a value; null removes the key. */
  serialise(value: T): string | null;
}

export function defineSetting<T>(setting: Setting<T>): Setting<T> {
  return setting;
}

/** A switch stored as "on"/"off"; any other text means the default. */
export function onOffSetting(key: string, defaultValue: boolean): Setting<boolean> {
  return defineSetting({
    key,
    defaultValue,
    parse: (text) => (text === "on" ? true : text === "off" ? false : undefined),
    serialise: (on) => (on ? "on" : "off"),
  });
}

/** A switch stored as "true"/"false"; a stored text counts as on only when it is exactly "true". */
export function trueFalseSetting(key: string, defaultValue: boolean): Setting<boolean> {
  return defineSetting({
    key,
    defaultValue,
    parse: (text) => text === "true",
    serialise: (on) => (on ? "true" : "false"),
  });
}

/** A plain text. */
export function textSetting(key: string, defaultValue = ""): Setting<string> {
  return defineSetting({ key, defaultValue, parse: (text) => text, serialise: (text) => text });
}

/**
 * A JSON record or list. `accept` turns the parsed value into the record, or
 * answers undefined to fall back to the default; text that is not JSON falls
 * back too.
 */
export function jsonSetting<T>(
  key: string,
  defaultValue: T,
  accept: (parsed: unknown) => T | undefined,
): Setting<T> {
  return defineSetting({
    key,
    defaultValue,
    parse: (text) => {
      let parsed: unknown;
      try {
        parsed = JSON.parse(text);
      } catch {
        return undefined;
      }
      return accept(parsed);
    },
    serialise: (value) => JSON.stringify(value),
  });
}

/** Local storage of a window; null when it is missing or refuses access. */
export function pageStorage(win: Window): Storage | null {
  try {
    return win.localStorage ?? null;
  } catch {
    return null;
  }
}

/**
 * Typed reads and writes of settings. Storage may be missing or refuse access
 * (private modes, a sandboxed view): every read then gives the default and
 * every write is dropped, so the choice holds for this session only.
 */
export class SettingsStore {
  constructor(private readonly storage: Storage | null) {}

  static forWindow(win: Window): SettingsStore {
    return new SettingsStore(pageStorage(win));
  }

  get<T>(setting: Setting<T>): T {
    const text = this.readText(setting.key);
    if (text === null) return setting.defaultValue;
    const value = setting.parse(text);
    return value === undefined ? setting.defaultValue : value;
  }

  /** Stores a value; false when storage is missing or refused the write. */
  set<T>(setting: Setting<T>, value: T): boolean {
    const text = setting.serialise(value);
    if (!this.storage) return false;
    try {
      if (text === null) this.storage.removeItem(setting.key);
      else this.storage.setItem(setting.key, text);
      return true;
    } catch {
      // Kept for this session only.
      return false;
    }
  }

  private readText(key: string): string | null {
    try {
      return this.storage?.getItem(key) ?? null;
    } catch {
      return null;
    }
  }
}
