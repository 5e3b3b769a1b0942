import type {
  BrightnessPayload,
  DeviceEventPayload,
  LockKeyPayload,
  VolumeState,
} from "../../bridge/records";
import type { IslandViewContext } from "./view-context";

/** The idle pill's row: clock, weather, network, music wave, power. */
export function idleRowMarkup(musicWave: string): string {
  return `<div class="idle-content-row">
    <span class="idle-clock"></span>
    <span class="idle-weather-badge" style="display: none"></span>
    <span class="idle-net-badge" style="display: none"></span>
    ${musicWave}
    <span class="idle-power-badge" style="display: none"></span>
  </div>`;
}

export function volumeMarkup(): string {
  return `<div class="volume-body"></div>`;
}

export function hudMarkup(): string {
  return `<div class="hud-body"></div>`;
}

/**
 * Read-outs, badges, the clock and the level badge, with their timers. Not
 * built yet: nothing is shown or scheduled.
 */
export class Readouts {
  constructor(readonly ctx: IslandViewContext) {}

  attach(): void {}

  showVolumeHud(_state: VolumeState): void {}

  showBrightnessHud(_percent: BrightnessPayload["percent"]): void {}

  showDeviceHud(_event: DeviceEventPayload): void {}

  showLockKeyHud(_event: LockKeyPayload): void {}

  startClock(): void {}

  startTimers(): void {}

  refreshLevelBadge(): void {}

  refreshWeatherBadge(): void {}

  triggerColorPicker(): void {}

  showRandomDailyTip(): void {}

  scheduleGreeting(): void {}

  dispose(): void {}
}
