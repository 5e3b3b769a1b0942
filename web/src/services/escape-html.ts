// Escapes outside text for markup.
/**
 * Makes outside or user text safe inside element content and inside
 * double-quoted attribute values. The apostrophe is left as it is, so markup
 * built from this must quote its attributes with double quotes.
 */
export function escapeHtml(text: string): string {
  return text
    .replace(/&/g, "&amp;")
    .replace(/</g, "&lt;")
    .replace(/>/g, "&gt;")
    .replace(/"/g, "&quot;");
}
