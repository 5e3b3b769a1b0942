import type { MediaState } from "../../bridge/records";
import type { IslandViewContext } from "./view-context";

export function idleMusicWaveMarkup(): string {
  return `<div class="idle-music-wave" style="display: none"></div>`;
}

export function musicCompactMarkup(): string {
  return `<div class="music-compact"></div>`;
}

export function nowPlayingMarkup(): string {
  return `<div class="music-pro-card"></div>`;
}

/** The compact music pill, the now-playing card and the hub's music card. Not built yet. */
export class MusicViews {
  private isMusicPlaying = false;

  constructor(readonly ctx: IslandViewContext) {}

  attach(): void {}

  updateMusicUi(state: MediaState | null): void {
    this.isMusicPlaying = state?.is_playing === true;
  }

  tickMusicProgressUI(): void {}

  getIsMusicPlaying(): boolean {
    return this.isMusicPlaying;
  }

  startWaveformAnimation(): void {}

  dispose(): void {}
}
