// The music views' arithmetic and texts, apart from the page: progress, times, the live activity.
import type { MediaState } from "../../bridge/records";
import type { Dictionary } from "../../i18n/dictionary";
import type { IslandState } from "../island-state";

// What the music views show for a media state, kept apart from the DOM.

/** How long a paused session keeps the island before it gives way, ms. */
export const PAUSED_MUSIC_DISMISS_MS = 20000;

/** Milliseconds as minutes and two-digit seconds ("1:01", "62:03"); minutes are not padded. */
export function formatMediaTime(ms: number): string {
  const seconds = Number.isFinite(ms) ? Math.max(0, Math.floor(ms / 1000)) : 0;
  const rest = seconds % 60;
  return `${Math.floor(seconds / 60)}:${rest < 10 ? "0" : ""}${rest}`;
}

/** The back end's fields as texts: a missing or mistyped field reads as empty. */
function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

function hasTrack(state: MediaState): boolean {
  return state.has_session === true && (text(state.title) !== "" || text(state.artist) !== "");
}

export interface MusicTexts {
  title: string;
  /** Under the title in the now-playing card and the hub card. */
  subtitle: string;
  /** Under the title in the compact pill: a paused track says so. */
  compactSubtitle: string;
  /** The now-playing card's album line; empty when it would repeat the title. */
  album: string;
  /** The hub's music card shows only for a session with a title or an artist. */
  hubCardVisible: boolean;
}

export function musicTexts(state: MediaState, words: Dictionary["music"]): MusicTexts {
  const sessionName = state.has_session === true ? words.audioPlayer : "";
  const title = text(state.title) || sessionName || words.notPlaying;
  const subtitle = (
    text(state.artist) ||
    text(state.album) ||
    (state.has_session === true ? words.audioPlayer : "--")
  ).trim();
  const paused = state.is_playing !== true && hasTrack(state);
  const album = text(state.album).trim();
  return {
    title,
    subtitle,
    compactSubtitle: paused ? `${subtitle} (${words.paused})` : subtitle,
    album: album !== "" && album !== title ? album : "",
    hubCardVisible: hasTrack(state),
  };
}

/** What a media state does to the `music_live` activity. */
export type MusicLiveAction =
  | { kind: "push"; petState: "dance" | "idle"; autoDismissMs?: number }
  | { kind: "remove" }
  /** The now-playing card is open and the session went away: close it. */
  | { kind: "close" }
  | { kind: "none" };

export function musicLiveAction(state: MediaState, slot: IslandState | string): MusicLiveAction {
  if (slot === "music-expanded") {
    return state.has_session === true ? { kind: "none" } : { kind: "close" };
  }
  if (state.is_playing === true) return { kind: "push", petState: "dance" };
  if (hasTrack(state)) {
    return { kind: "push", petState: "idle", autoDismissMs: PAUSED_MUSIC_DISMISS_MS };
  }
  return { kind: "remove" };
}

/** The playback mirror: what the back end last said, and when. */
export interface PlaybackMirror {
  isMusicPlaying: boolean;
  mediaPositionMs: number;
  mediaDurationMs: number;
  /** Page time (ms since the epoch) of the last position or local toggle; 0 before any. */
  mediaLastUpdateMs: number;
}

export interface ProgressView {
  elapsed: string;
  total: string;
  /** CSS width of the fill. */
  fill: string;
}

/** The position carried forward by the clock while playing, never past the duration. */
export function progressView(mirror: PlaybackMirror, nowMs: number): ProgressView {
  const { mediaPositionMs, mediaDurationMs: duration, mediaLastUpdateMs } = mirror;
  let position = mediaPositionMs;
  if (mirror.isMusicPlaying && mediaLastUpdateMs > 0) position += nowMs - mediaLastUpdateMs;
  if (duration > 0) position = Math.min(position, duration);
  const percent = duration > 0 ? Math.max(0, Math.min(100, (position / duration) * 100)) : 0;
  return {
    elapsed: formatMediaTime(position),
    total: duration > 0 ? formatMediaTime(duration) : "--:--",
    fill: duration > 0 ? `${percent.toFixed(1)}%` : "0%",
  };
}

/** A number from the back end, 0 when missing or not finite. */
export function msOrZero(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}

const BASE64 = /^[A-Za-z0-9+/=\s]+$/;

/**
 * The artwork as an image address, or null. Only `data:image/` addresses are
 * used; bare Base64 is taken as JPEG data. Anything else (another scheme, a
 * remote address) is no artwork.
 */
export function artworkUrl(artwork: unknown): string | null {
  if (typeof artwork !== "string" || artwork === "") return null;
  if (artwork.startsWith("data:image/")) return artwork;
  if (BASE64.test(artwork)) return `data:image/jpeg;base64,${artwork.replace(/\s/g, "")}`;
  return null;
}
