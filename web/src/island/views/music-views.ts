// The music views: the compact pill, the now-playing card, the hub's music card and the idle wave.
import type { MediaState } from "../../bridge/records";
import type { Disposer } from "../../lifecycle/disposables";
import { Feature } from "../../lifecycle/feature";
import {
  artworkUrl,
  msOrZero,
  musicLiveAction,
  musicTexts,
  PAUSED_MUSIC_DISMISS_MS,
  progressView,
  type PlaybackMirror,
} from "./music-state";
import { byId, onClick, setText, type IslandViewContext } from "./view-context";
import { Waveform, type BarSet } from "./waveform";
import type { ActivityManager } from "../activity-manager";
import type { AppBridge } from "../../bridge/app-bridge";
import type { Bus } from "../../bus/event-bus";
import type { MusicViewsEvents } from "./music-events";
import type { IslandEvents } from "../island-events";
import type { LanguageManager } from "../../i18n/language-manager";

export { formatMediaTime } from "./music-state";

const MUSIC_LIVE_ID = "music_live";

function svg(size: number, body: string, filled = true): string {
  const paint = filled
    ? `fill="currentColor"`
    : `fill="none" stroke="currentColor" stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"`;
  return `<svg width="${size}" height="${size}" viewBox="0 0 24 24" ${paint} aria-hidden="true">${body}</svg>`;
}

const ICON = {
  prev: (size: number) =>
    svg(
      size,
      `<rect x="4" y="5" width="2.6" height="14" rx="1.2"/><path d="M19.2 5.6v12.8a1 1 0 0 1-1.5.86L8.2 13.1a1.3 1.3 0 0 1 0-2.2l9.5-6.16a1 1 0 0 1 1.5.86z"/>`,
    ),
  next: (size: number) =>
    svg(
      size,
      `<rect x="17.4" y="5" width="2.6" height="14" rx="1.2"/><path d="M4.8 5.6v12.8a1 1 0 0 0 1.5.86l9.5-6.16a1.3 1.3 0 0 0 0-2.2L6.3 4.74a1 1 0 0 0-1.5.86z"/>`,
    ),
  play: (size: number) =>
    svg(
      size,
      `<path d="M7 4.9v14.2a1.1 1.1 0 0 0 1.68.94l11.1-7.1a1.1 1.1 0 0 0 0-1.88L8.68 3.96A1.1 1.1 0 0 0 7 4.9z"/>`,
    ),
  pause: (size: number) =>
    svg(
      size,
      `<rect x="6" y="4.5" width="4" height="15" rx="1.4"/><rect x="14" y="4.5" width="4" height="15" rx="1.4"/>`,
    ),
  chevronUp: svg(14, `<path d="M6 15l6-6 6 6"/>`, false),
};

const bars = (n: number) => `<span class="wave-bar"></span>`.repeat(n);

export function idleMusicWaveMarkup(): string {
  return `<div class="idle-music-wave" id="idle-music-wave" title="Music playing" style="display: none">${bars(5)}</div>`;
}

/** The compact music pill, after the slot's pet anchor. */
export function musicCompactMarkup(): string {
  return `<div class="music-art-thumb" id="music-art-thumb">
      <img class="music-art-img" id="music-art-image" alt="" draggable="false" style="display: none">
      <div class="music-art-gradient" id="music-art-fallback"></div>
    </div>
    <div class="music-info-col" id="music-info-col">
      <div class="music-track-title-marquee" id="music-track-title">Not Playing</div>
      <div class="music-artist-subtitle" id="music-artist-subtitle">--</div>
      <div class="music-waveform" id="music-waveform-bars">${bars(8)}</div>
    </div>
    <div class="music-controls" id="music-controls">
      <button class="music-btn" id="music-btn-prev" title="Previous">${ICON.prev(12)}</button>
      <button class="music-btn play-pause is-paused" id="music-btn-play-pause" title="Play">${ICON.play(13)}</button>
      <button class="music-btn" id="music-btn-next" title="Next">${ICON.next(12)}</button>
    </div>`;
}

/** The now-playing card. */
export function nowPlayingMarkup(): string {
  return `<div class="music-pro-card">
    <div class="music-pro-top" id="music-pro-top">
      <div class="music-pro-art-wrap" id="music-pro-art-wrap">
        <img class="music-pro-art-img" id="music-pro-art-img" alt="" draggable="false" style="display: none">
        <div class="music-pro-art-fallback" id="music-pro-art-fallback"></div>
      </div>
      <div class="music-pro-meta" id="music-pro-meta">
        <div class="music-pro-title" id="music-pro-title">Not Playing</div>
        <div class="music-pro-artist" id="music-pro-artist">--</div>
        <div class="music-pro-album" id="music-pro-album"></div>
      </div>
      <button class="icon-btn" id="btn-music-pro-collapse" title="Compact">${ICON.chevronUp}</button>
    </div>
    <div class="music-pro-progress-wrap" id="music-pro-progress-wrap">
      <span class="music-pro-time" id="music-pro-elapsed">0:00</span>
      <div class="music-pro-progress-track" id="music-pro-progress-track"><div class="music-pro-progress-fill" id="music-pro-progress-fill" style="width: 0%"></div></div>
      <span class="music-pro-time total" id="music-pro-duration">0:00</span>
    </div>
    <div class="music-pro-controls" id="music-pro-controls">
      <button class="music-pro-btn" id="music-pro-prev" title="Previous">${ICON.prev(16)}</button>
      <button class="music-pro-btn primary" id="music-pro-play" title="Play/Pause">${ICON.play(18)}</button>
      <button class="music-pro-btn" id="music-pro-next" title="Next">${ICON.next(16)}</button>
    </div>
  </div>`;
}

const PLAY_BUTTONS = ["music-btn-play-pause", "music-pro-play", "hub-music-play"];
const PREV_BUTTONS = ["music-btn-prev", "music-pro-prev", "hub-music-prev"];
const NEXT_BUTTONS = ["music-btn-next", "music-pro-next", "hub-music-next"];

/** What the music views use of the page's services. */
export interface MusicViewsServices {
  activityManager: ActivityManager;
  appBridge: AppBridge;
  eventBus: Bus<MusicViewsEvents & IslandEvents>;
  languageManager: LanguageManager;
}

/**
 * The compact music pill, the now-playing card, the hub's music card and the
 * idle wave, all fed by `updateMusicUi`, which also keeps the `music_live`
 * activity in step with playback.
 */
export class MusicViews extends Feature {
  private readonly mirror: PlaybackMirror = {
    isMusicPlaying: false,
    mediaPositionMs: 0,
    mediaDurationMs: 0,
    mediaLastUpdateMs: 0,
  };
  private readonly waveform: Waveform;
  private compactBars: BarSet | null = null;
  private idleBars: BarSet | null = null;
  private hidden = false;

  constructor(
    readonly ctx: IslandViewContext,
    private readonly services: MusicViewsServices,
  ) {
    super();
    this.waveform = new Waveform(ctx.frames);
    // The wave may run before `start`; it stops with the views all the same.
    this.own(() => this.waveform.show(null));
  }

  /** Wires the play, skip and card controls and follows the island's state. */
  override start(): void {
    const { root } = this.ctx;

    const { services } = this;
    const own = (disposer: Disposer) => this.own(disposer);
    for (const id of PLAY_BUTTONS) own(onClick(root, id, () => this.togglePlayPause()));
    for (const id of PREV_BUTTONS) {
      own(onClick(root, id, () => void services.appBridge.mediaPrevious()));
    }
    for (const id of NEXT_BUTTONS) {
      own(onClick(root, id, () => void services.appBridge.mediaNext()));
    }
    own(
      onClick(root, "btn-music-pro-collapse", () =>
        this.ctx.requestState(this.mirror.isMusicPlaying ? "music" : "idle"),
      ),
    );
    own(
      onClick(root, "hub-music-card", (e) => {
        // Its own buttons stop their clicks; this guards any other control added to the card.
        if (e.target instanceof Element && e.target.closest("button")) return;
        this.ctx.requestState("music-expanded");
      }),
    );
    own(services.eventBus.on("island:state-change", () => this.syncWaveform()));
  }

  /** Applies a media state to every view and to the `music_live` activity. */
  updateMusicUi(state: MediaState | null | undefined): void {
    if (!state || typeof state !== "object") return;
    const { root } = this.ctx;

    const { services } = this;
    services.eventBus.emit("music:ambient-update", state);

    const texts = musicTexts(state, services.languageManager.t().music);
    setText(root, "music-track-title", texts.title);
    setText(root, "music-artist-subtitle", texts.compactSubtitle);
    setText(root, "music-pro-title", texts.title);
    setText(root, "music-pro-artist", texts.subtitle);
    setText(root, "music-pro-album", texts.album);
    const artwork = artworkUrl(state.thumbnail_base64);
    this.showArtwork("music-art-image", "music-art-fallback", artwork);
    this.showArtwork("music-pro-art-img", "music-pro-art-fallback", artwork);

    this.mirror.mediaPositionMs = msOrZero(state.position_ms);
    this.mirror.mediaDurationMs = msOrZero(state.duration_ms);
    this.mirror.mediaLastUpdateMs = Date.now();
    this.tickMusicProgressUI();

    const hubCard = byId(root, "hub-music-card");
    if (hubCard) hubCard.style.display = texts.hubCardVisible ? "block" : "none";
    setText(root, "hub-music-title", texts.title);
    setText(root, "hub-music-artist", texts.subtitle);

    this.mirror.isMusicPlaying = state.is_playing === true;
    this.updatePlayPauseIcon(this.mirror.isMusicPlaying);
    const idleWave = byId(root, "idle-music-wave");
    if (idleWave) idleWave.style.display = this.mirror.isMusicPlaying ? "flex" : "none";
    this.syncWaveform();

    const action = musicLiveAction(state, this.ctx.slotName());
    const activities = services.activityManager;
    if (action.kind === "close") {
      activities.remove(MUSIC_LIVE_ID);
      this.ctx.requestState("idle");
    } else if (action.kind === "remove") {
      activities.remove(MUSIC_LIVE_ID);
    } else if (action.kind === "push") {
      this.pushMusicLive(action.petState === "dance", action.autoDismissMs);
    }
  }

  /** Swaps the play and pause icons of the three play buttons, and the compact one's tooltip. */
  updatePlayPauseIcon(playing: boolean): void {
    const { root } = this.ctx;
    const compact = byId(root, "music-btn-play-pause");
    if (compact) {
      compact.innerHTML = playing ? ICON.pause(13) : ICON.play(13);
      // The tooltip names what a click does, in English like the other music tooltips.
      compact.title = playing ? "Pause" : "Play";
      compact.classList.toggle("is-playing", playing);
      compact.classList.toggle("is-paused", !playing);
    }
    const card = byId(root, "music-pro-play");
    if (card) card.innerHTML = playing ? ICON.pause(18) : ICON.play(18);
    setText(root, "hub-music-play", playing ? "❚❚" : "▶");
  }

  /** Redraws the now-playing progress from the mirror, shown or not. */
  tickMusicProgressUI(): void {
    const { root } = this.ctx;
    const view = progressView(this.mirror, Date.now());
    setText(root, "music-pro-elapsed", view.elapsed);
    setText(root, "music-pro-duration", view.total);
    const fill = byId(root, "music-pro-progress-fill");
    if (fill) fill.style.width = view.fill;
  }

  getIsMusicPlaying(): boolean {
    return this.mirror.isMusicPlaying;
  }

  /** Finds the bars; they move from then on whenever music plays and they are on show. */
  startWaveformAnimation(): void {
    const { root } = this.ctx;
    const barsOf = (id: string) => [
      ...(byId(root, id)?.querySelectorAll<HTMLElement>(".wave-bar") ?? []),
    ];
    this.compactBars = {
      bars: barsOf("music-waveform-bars"),
      speed: 0.008,
      spread: 0.85,
      base: 4,
      swing: 10,
    };
    this.idleBars = {
      bars: barsOf("idle-music-wave"),
      speed: 0.009,
      spread: 1.1,
      base: 4,
      swing: 8,
    };
    this.syncWaveform();
  }

  /** The one handler of the three play buttons: flips at once, the back end follows. */
  private togglePlayPause(): void {
    const { services } = this;
    const playing = !this.mirror.isMusicPlaying;
    this.mirror.isMusicPlaying = playing;
    this.mirror.mediaLastUpdateMs = Date.now();
    this.updatePlayPauseIcon(playing);
    services.eventBus.emit("music:ambient-update", { is_playing: playing });
    if (this.ctx.slotName() !== "music-expanded") {
      this.pushMusicLive(playing, playing ? undefined : PAUSED_MUSIC_DISMISS_MS);
    }
    this.syncWaveform();
    void services.appBridge.mediaTogglePlayPause();
  }

  private pushMusicLive(dancing: boolean, autoDismissMs?: number): void {
    this.services.activityManager.push({
      id: MUSIC_LIVE_ID,
      type: "music_active",
      islandState: "music",
      petState: dancing ? "dance" : "idle",
      ...(autoDismissMs ? { autoDismissMs } : {}),
    });
  }

  private showArtwork(imageId: string, fallbackId: string, url: string | null): void {
    const image = byId<HTMLImageElement>(this.ctx.root, imageId);
    const fallback = byId(this.ctx.root, fallbackId);
    if (image) {
      if (url === null) {
        image.style.display = "none";
        image.removeAttribute("src");
      } else {
        if (image.getAttribute("src") !== url) image.src = url;
        image.style.display = "block";
      }
    }
    if (fallback) fallback.style.display = url === null ? "" : "none";
  }

  /** While the island is out of sight the bars stand still. */
  setHidden(hidden: boolean): void {
    this.hidden = hidden;
    this.syncWaveform();
  }

  /** The bars move only while music plays and they are on show. */
  private syncWaveform(): void {
    if (!this.mirror.isMusicPlaying || this.hidden) {
      this.waveform.show(null);
      return;
    }
    const slot = this.ctx.slotName();
    if (slot === "music") this.waveform.show(this.compactBars);
    else if (slot === "idle" || slot === "peek") this.waveform.show(this.idleBars);
    else this.waveform.show(null);
  }
}
