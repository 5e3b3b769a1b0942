// The languages the page speaks and their dictionaries.
import type { Dictionary } from "./dictionary";
import { az } from "./dictionaries/az";
import { en } from "./dictionaries/en";
import { ru } from "./dictionaries/ru";
import { tr } from "./dictionaries/tr";

export type LanguageCode = "az" | "en" | "tr" | "ru";

/** The default language, and the one used when a language has no dictionary. */
export const DEFAULT_LANGUAGE: LanguageCode = "az";

/** The languages in selector order, each labelled in its own language. */
export const LANGUAGES: readonly { code: LanguageCode; label: string }[] = [
  { code: "az", label: "Azərbaycan" },
  { code: "en", label: "English" },
  { code: "tr", label: "Türkçe" },
  { code: "ru", label: "Русский" },
];

export const Translations: Readonly<Record<LanguageCode, Dictionary>> = { az, en, tr, ru };

export function isLanguageCode(code: unknown): code is LanguageCode {
  return typeof code === "string" && Object.prototype.hasOwnProperty.call(Translations, code);
}
