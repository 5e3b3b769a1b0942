// The markup of the volume, brightness, device and lock-key read-outs.
import { escapeHtml } from "../../services/escape-html";

// Markup of the read-outs. Every outside or user text passes through
// `escapeHtml`; callers hand in plain text.

function icon(body: string, extra = ""): string {
  return `<svg width="16" height="16" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round" aria-hidden="true"${extra}>${body}</svg>`;
}

const SPEAKER = `<path d="M4 9.5h3.2L12 5.6v12.8l-4.8-3.9H4z" fill="currentColor"/>`;

/** The speaker's inner paths: two sound waves, or crossed out when muted. */
export function speakerPaths(muted: boolean): string {
  return muted
    ? `${SPEAKER}<path d="M16.5 9.5l5 5"/><path d="M21.5 9.5l-5 5"/>`
    : `${SPEAKER}<path d="M15.6 9.2a4 4 0 0 1 0 5.6"/><path d="M18.4 6.6a7.6 7.6 0 0 1 0 10.8"/>`;
}

const SUN = icon(
  `<circle cx="12" cy="12" r="4"/><path d="M12 2.5v2.2M12 19.3v2.2M2.5 12h2.2M19.3 12h2.2M5.3 5.3l1.6 1.6M17.1 17.1l1.6 1.6M5.3 18.7l1.6-1.6M17.1 6.9l1.6-1.6"/>`,
  ` class="hud-icon" style="color: #fbbf24"`,
);

const HEADPHONES = icon(
  `<path d="M4 15v-3a8 8 0 0 1 16 0v3"/><rect x="3" y="14" width="4.5" height="6.5" rx="1.6"/><rect x="16.5" y="14" width="4.5" height="6.5" rx="1.6"/>`,
  ` class="hud-icon" style="color: #6ee7b7"`,
);

const USB_PLUG = icon(
  `<path d="M9 2.5v4M15 2.5v4"/><path d="M6.5 6.5h11v4.5a5.5 5.5 0 0 1-11 0z"/><path d="M12 16.5v5"/>`,
  ` class="hud-icon" style="color: #60a5fa"`,
);

export type PillKind = "ok" | "warn" | "muted";

function pill(text: string, kind: PillKind): string {
  return `<span class="hud-status-pill hud-pill-${kind}">${escapeHtml(text)}</span>`;
}

function main(text: string, style = ""): string {
  return `<span class="hud-text-main"${style}>${escapeHtml(text)}</span>`;
}

function row(...parts: string[]): string {
  return `<div class="hud-device-row">${parts.join("")}</div>`;
}

/** A percentage clamped to 0..100 and rounded; anything not a number reads 0. */
export function clampPercent(value: unknown): number {
  const n = typeof value === "number" && Number.isFinite(value) ? value : 0;
  return Math.round(Math.min(100, Math.max(0, n)));
}

export function brightnessRow(percent: number): string {
  return row(
    SUN,
    `<div class="volume-bar-track"><div class="volume-bar-fill brightness" style="width: ${percent}%"></div></div>`,
    `<span class="volume-percent-text">${percent}%</span>`,
  );
}

export function deviceRow(audio: boolean, label: string, connected: boolean, state: string) {
  return row(audio ? HEADPHONES : USB_PLUG, main(label), pill(state, connected ? "ok" : "warn"));
}

export function lockKeyRow(key: string, label: string, enabled: boolean): string {
  return row(
    `<span class="hud-key-cap">${escapeHtml(key)}</span>`,
    main(label),
    pill(enabled ? "ON" : "OFF", enabled ? "ok" : "muted"),
  );
}

/** `color` must already be a checked "#RRGGBB" text: it goes into a style. */
export function colorRow(color: string, copied: string): string {
  return row(
    `<span class="hud-color-swatch" style="background: ${color}"></span>`,
    main(color, ` style="font-family: Consolas, monospace"`),
    pill(copied, "ok"),
  );
}

export function textRow(text: string, status?: { text: string; kind: PillKind }): string {
  return row(main(text), status ? pill(status.text, status.kind) : "");
}
