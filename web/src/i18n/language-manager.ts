import { readKey, writeKey } from "../app/page-storage";
import type { Dictionary } from "./dictionary";
import { DEFAULT_LANGUAGE, isLanguageCode, Translations, type LanguageCode } from "./translations";

export const LANGUAGE_STORAGE_KEY = "pelko_ui_language";

/** Holds the interface language; readers ask for the dictionary each time they build a text. */
export class LanguageManager {
  private lang: LanguageCode;

  constructor(private readonly storage: Storage | null) {
    const stored = readKey(storage, LANGUAGE_STORAGE_KEY);
    this.lang = isLanguageCode(stored) ? stored : DEFAULT_LANGUAGE;
  }

  getLang(): LanguageCode {
    return this.lang;
  }

  /** Switches to a known language and stores it; any other code is ignored. */
  setLang(code: string): void {
    if (!isLanguageCode(code)) return;
    this.lang = code;
    writeKey(this.storage, LANGUAGE_STORAGE_KEY, code);
  }

  /** The whole dictionary of one language: languages are never mixed key by key. */
  t(): Dictionary {
    return Translations[this.lang] ?? Translations[DEFAULT_LANGUAGE];
  }
}
