// The application glyphs of the notification card: our own small drawings,
// 22 x 22 px on a 24 x 24 view box, each (but the browser disc) standing on a
// rounded square in the application's colour.

export type AppGlyph =
  | "antigravity"
  | "terminal"
  | "discord"
  | "telegram"
  | "chrome"
  | "edge"
  | "mail"
  | "calendar"
  | "code"
  | "slack"
  | "whatsapp"
  | "spotify"
  | "pelko"
  | "generic";

/** The first rule whose words the match text contains wins. */
const GLYPH_RULES: readonly [readonly string[], AppGlyph][] = [
  [["antigravity"], "antigravity"],
  [["powershell", "terminal", "console"], "terminal"],
  [["discord"], "discord"],
  [["telegram"], "telegram"],
  [["chrome", "google chrome"], "chrome"],
  [["edge", "msedge"], "edge"],
  [["mail", "outlook", "thunderbird"], "mail"],
  [["calendar"], "calendar"],
  [["code", "vscode", "visual studio"], "code"],
  [["slack"], "slack"],
  [["whatsapp"], "whatsapp"],
  [["spotify"], "spotify"],
  [["pelko", "system", "internal"], "pelko"],
];

const RIM = `stroke="#ffffff" stroke-opacity="0.16" stroke-width="1"`;

function square(fill: string): string {
  return `<rect width="24" height="24" rx="6" fill="${fill}"/>`;
}

/** Gradients need an id that is unique on the page: a card may be drawn twice at once. */
let gradientCount = 0;

const GLYPH_BODIES: Record<AppGlyph, () => string> = {
  antigravity: () =>
    `<rect x="0.5" y="0.5" width="23" height="23" rx="5.5" fill="#18181B" ${RIM}/>` +
    `<path d="M7 17.6 12 6.4l5 11.2M9.1 13.4h5.8" fill="none" stroke="#A8E8D5" stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"/>`,
  terminal: () =>
    square("#012456") +
    `<path d="m6.5 8 4 4-4 4M12.2 16.4h5.3" fill="none" stroke="#fff" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>`,
  discord: () =>
    square("#5865F2") +
    `<path d="M8 7.4h8c1.2 0 2 .8 2.2 2l.8 5.3c.2 1.4-.6 2.1-1.6 2.1-.8 0-1.3-.5-1.8-1.2l-.6-.9H9l-.6.9c-.5.7-1 1.2-1.8 1.2-1 0-1.8-.7-1.6-2.1l.8-5.3c.2-1.2 1-2 2.2-2z" fill="#fff"/>` +
    `<circle cx="9.8" cy="11.3" r="1.35" fill="#5865F2"/><circle cx="14.2" cy="11.3" r="1.35" fill="#5865F2"/>`,
  telegram: () =>
    square("#24A1DE") +
    `<path d="M5 11.7 18.6 6.1c.5-.2.9.2.8.7l-2.4 11c-.1.6-.7.8-1.2.5l-4.3-3.2-2 1.9c-.3.3-.7.1-.7-.3l-.2-3.1-3.4-1.1c-.6-.2-.6-.6 0-.8z" fill="#fff"/>` +
    `<path d="m9.3 12.4 7.2-4.7-5.6 5.6" fill="none" stroke="#24A1DE" stroke-width="1.1" stroke-linecap="round" stroke-linejoin="round"/>`,
  chrome: () =>
    `<circle cx="12" cy="12" r="10.5" fill="#EA4335"/>` +
    `<path d="M12 12V1.5a10.5 10.5 0 0 1 9.1 15.75z" fill="#FBBC05"/>` +
    `<path d="M12 12l9.1 5.25a10.5 10.5 0 0 1-18.2 0z" fill="#34A853"/>` +
    `<circle cx="12" cy="12" r="4.9" fill="#fff"/><circle cx="12" cy="12" r="3.7" fill="#4285F4"/>`,
  edge: () =>
    square("#0078D7") +
    `<path d="M6 14.8C6 9.6 9.2 6.3 13 6.3c3.4 0 5.5 2.3 5.5 4.8 0 1.6-1.2 2.6-2.9 2.6H9.6c.3 2.1 2.1 3.7 4.7 3.7 1.4 0 2.7-.4 3.7-1" fill="none" stroke="#50E6FF" stroke-width="2.1" stroke-linecap="round" stroke-linejoin="round"/>`,
  mail: () =>
    square("#0078D4") +
    `<rect x="4.8" y="7.2" width="14.4" height="10" rx="1.6" fill="#fff"/>` +
    `<path d="M5.2 8.2 12 13l6.8-4.8" fill="none" stroke="#28A8EA" stroke-width="1.7" stroke-linecap="round" stroke-linejoin="round"/>`,
  calendar: () =>
    square("#107C41") +
    `<rect x="5.5" y="6" width="13" height="12.5" rx="1.8" fill="#fff"/>` +
    `<path d="M7.3 6h9.4a1.8 1.8 0 0 1 1.8 1.8v1.9h-13V7.8A1.8 1.8 0 0 1 7.3 6z" fill="#0B5A30"/>` +
    `<g fill="#107C41"><circle cx="9.6" cy="12.4" r="1.1"/><circle cx="14.4" cy="12.4" r="1.1"/><circle cx="9.6" cy="15.6" r="1.1"/><circle cx="14.4" cy="15.6" r="1.1"/></g>`,
  code: () =>
    square("#007ACC") +
    `<path d="M9.2 7.8 5.4 12l3.8 4.2M14.8 7.8l3.8 4.2-3.8 4.2M13.1 7 10.9 17" fill="none" stroke="#fff" stroke-width="1.9" stroke-linecap="round" stroke-linejoin="round"/>`,
  slack: () =>
    square("#4A154B") +
    `<path d="M10 6.3v11.4M14 6.3v11.4M6.3 10h11.4M6.3 14h11.4" fill="none" stroke="#ECB22E" stroke-width="2.2" stroke-linecap="round"/>`,
  whatsapp: () =>
    square("#25D366") +
    `<path d="M12 5.2a6.6 6.6 0 0 0-5.7 9.9l-.9 3.5 3.6-.9A6.6 6.6 0 1 0 12 5.2z" fill="#fff"/>` +
    `<path d="M9.7 8.9c.3-.3.7-.3.9 0l.8 1.2c.2.3.1.6-.1.9l-.4.4c.4.9 1.2 1.7 2.1 2.1l.4-.4c.3-.2.6-.3.9-.1l1.2.8c.3.2.3.6 0 .9-.7.7-1.7.9-2.6.5-1.6-.7-2.9-2-3.6-3.6-.4-.9-.2-1.9.4-2.6z" fill="#25D366"/>`,
  spotify: () =>
    square("#1DB954") +
    `<circle cx="12" cy="12" r="7.6" fill="#121212"/>` +
    `<path d="M8.2 10.1c2.6-.8 5.4-.6 7.8.7M8.7 12.7c2.1-.6 4.3-.4 6.2.6M9.2 15.1c1.6-.4 3.2-.3 4.6.5" fill="none" stroke="#1DB954" stroke-linecap="round" stroke-width="1.5"/>`,
  pelko: () =>
    square("#10B981") +
    `<circle cx="9" cy="10.4" r="1.6" fill="#042F2E"/><circle cx="15" cy="10.4" r="1.6" fill="#042F2E"/>` +
    `<path d="M8.6 13.9c1.9 2.3 4.9 2.3 6.8 0" fill="none" stroke="#042F2E" stroke-width="1.7" stroke-linecap="round"/>`,
  generic: () => {
    const id = `pelko-glyph-shade-${++gradientCount}`;
    return (
      `<defs><linearGradient id="${id}" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#374151"/><stop offset="1" stop-color="#1F2937"/></linearGradient></defs>` +
      `<rect x="0.5" y="0.5" width="23" height="23" rx="5.5" fill="url(#${id})" ${RIM}/>` +
      `<rect x="5.4" y="6.8" width="13.2" height="10.4" rx="1.6" fill="none" stroke="#9CA3AF" stroke-width="1.3"/>` +
      `<path d="M7 6.8h10a1.6 1.6 0 0 1 1.6 1.6v1.4H5.4V8.4A1.6 1.6 0 0 1 7 6.8z" fill="#9CA3AF"/>` +
      `<circle cx="7.4" cy="8.3" r=".6" fill="#6B7280"/><circle cx="9.2" cy="8.3" r=".6" fill="#6B7280"/>`
    );
  },
};

/** Which glyph an application gets: by its icon key when given, else by its name. */
export function glyphFor(appName: string | null | undefined, iconKey?: string | null): AppGlyph {
  const match = (iconKey || appName || "").toLowerCase();
  for (const [words, glyph] of GLYPH_RULES) {
    if (words.some((word) => match.includes(word))) return glyph;
  }
  return "generic";
}

/** The glyph's SVG markup. Our own drawing: safe to insert as markup. */
export function glyphMarkup(glyph: AppGlyph): string {
  return `<svg class="notif-glyph" data-glyph="${glyph}" width="22" height="22" viewBox="0 0 24 24" xmlns="http://www.w3.org/2000/svg" aria-hidden="true">${GLYPH_BODIES[glyph]()}</svg>`;
}

/** SVG markup of the 22 x 22 glyph for an application. */
export function resolveAppIcon(
  appName: string | null | undefined,
  iconKey?: string | null,
): string {
  return glyphMarkup(glyphFor(appName, iconKey));
}
