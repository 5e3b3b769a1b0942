// Decides what a copied text looks like: JSON, program code or a passage in
// a foreign language. Pure, so the rules can be read and tested on their own.

export interface ClipboardSuggestion {
  type: "json" | "code" | "translate";
  label: string;
  prompt: string;
  content: string;
  summary: string;
}

const FENCE = "```";

const JSON_LABEL = "Formatla və səliqəyə sal";
const JSON_LEAD =
  "Aşağıdakı JSON məlumatını oxunaqlı və səliqəli şəkildə formatla, sintaksisini yoxla:";
const JSON_REPAIR_LEAD = "Aşağıdakı JSON strukturundakı xətaları düzəlt və səliqəli formatla:";
const CODE_LABEL = "Koddakı xətanı yoxla";
const CODE_LEAD =
  "Aşağıdakı proqram kodunda mümkün xətaları, optimizasiya yollarını yoxla və qısa izah et:";
const TRANSLATE_LABEL = "Azərbaycan dilinə tərcümə et";
const TRANSLATE_LEAD = "Aşağıdakı mətni təbii, dəqiq və səlis Azərbaycan dilinə tərcümə et:";

// Each counts once however often it occurs. \b and \w are ASCII here, as the
// signs are keywords of programming languages.
const CODE_SIGNS: readonly RegExp[] = [
  /\bfunction\s*\w*\s*\(/,
  /\bconst\s+\w+\s*=/,
  /\blet\s+\w+\s*=/,
  /\bdef\s+\w+\s*\(/,
  /\bclass\s+\w/,
  /\bimport\s.*\sfrom\b/,
  /\bpublic\s+(?:class|void|fn|struct|enum)\b/,
  /\bfn\s+\w+\s*\(/,
  /console\.log\(/,
  /<\/[a-zA-Z]+>/,
  /=>\s*\{/,
  /;\s*[\n\r\u2028\u2029]/,
];

/** Letters of Azerbaijani text; the plain capital I counts as the capital of ı. */
const AZERBAIJANI_LETTERS = /[əğıöşüçƏĞIÖŞÜÇ]/;

const FOREIGN_WORDS = [
  "the", "is", "and", "to", "in", "that", "with", "for", "as", "on", "at", "by", "this", "from",
  "which", "or", "an", "not", "error", "failed", "cannot", "undefined", "null",
  "для", "что", "или", "как", "если", "при", "это", "было",
]; // prettier-ignore

// A whole word by Unicode letters and digits: JS's \b only knows ASCII and
// would find "для" inside "дляя" or miss it after a Cyrillic letter.
const FOREIGN_WORD = new RegExp(
  `(?<![\\p{L}\\p{N}_])(?:${FOREIGN_WORDS.join("|")})(?![\\p{L}\\p{N}_])`,
  "iu",
);

function looksLikeJson(text: string): boolean {
  return (
    (text.startsWith("{") && text.endsWith("}")) || (text.startsWith("[") && text.endsWith("]"))
  );
}

function parsesAsJson(text: string): boolean {
  try {
    JSON.parse(text);
    return true;
  } catch {
    return false;
  }
}

function looksLikeCode(text: string): boolean {
  const signs = CODE_SIGNS.filter((sign) => sign.test(text)).length;
  return signs >= 2 || (text.length > 20 && text.includes(FENCE));
}

function looksForeign(text: string): boolean {
  if (AZERBAIJANI_LETTERS.test(text)) return false;
  if (text.split(/\s+/).filter((word) => word !== "").length < 6) return false;
  return FOREIGN_WORD.test(text);
}

function suggestion(
  type: ClipboardSuggestion["type"],
  label: string,
  lead: string,
  block: string,
  content: string,
): ClipboardSuggestion {
  return { type, label, prompt: `${lead}\n\n${block}`, content, summary: content.slice(0, 60) };
}

/** What to offer for a copied text, or null when it is nothing in particular. */
export function classifyText(text: string): ClipboardSuggestion | null {
  const content = text.trim();
  if (looksLikeJson(content)) {
    const block = `${FENCE}json\n${content}\n${FENCE}`;
    if (parsesAsJson(content)) return suggestion("json", JSON_LABEL, JSON_LEAD, block, content);
    if (content.includes('":')) {
      return suggestion("json", JSON_LABEL, JSON_REPAIR_LEAD, block, content);
    }
  }
  if (looksLikeCode(content)) {
    return suggestion("code", CODE_LABEL, CODE_LEAD, `${FENCE}\n${content}\n${FENCE}`, content);
  }
  if (looksForeign(content)) {
    return suggestion("translate", TRANSLATE_LABEL, TRANSLATE_LEAD, `"${content}"`, content);
  }
  return null;
}
