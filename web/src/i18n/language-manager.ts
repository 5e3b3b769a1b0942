// The interface language: which one is chosen and stored, and its texts.
import { Feature } from "../lifecycle/feature";
import { defineSetting, type SettingsStore } from "../settings/settings";
import type { Dictionary } from "./dictionary";
import { DEFAULT_LANGUAGE, isLanguageCode, Translations, type LanguageCode } from "./translations";

/** The interface language; a code without a dictionary means the default. */
export const UI_LANGUAGE = defineSetting<LanguageCode>({
  key: "pelko_ui_language",
  defaultValue: DEFAULT_LANGUAGE,
  parse: (text) => (isLanguageCode(text) ? text : undefined),
  serialise: (code) => code,
});

/** Holds the interface language; readers ask for the dictionary each time they build a text. */
export class LanguageManager extends Feature {
  private lang: LanguageCode = DEFAULT_LANGUAGE;

  constructor(private readonly settings: SettingsStore) {
    super();
  }

  override start(): void {
    this.lang = this.settings.get(UI_LANGUAGE);
  }

  getLang(): LanguageCode {
    return this.lang;
  }

  /** Switches to a known language and stores it; any other code is ignored. */
  setLang(code: string): void {
    if (!isLanguageCode(code)) return;
    this.lang = code;
    this.settings.set(UI_LANGUAGE, code);
  }

  /** The whole dictionary of one language: languages are never mixed key by key. */
  t(): Dictionary {
    return Translations[this.lang] ?? Translations[DEFAULT_LANGUAGE];
  }
}
