// The island's read-outs and badges with their timers: volume and status read-outs, clock, weather,
// network, power, wellness.
import type {
  BrightnessPayload,
  DeviceEventPayload,
  LockKeyPayload,
  VolumeState,
} from "../../bridge/records";
import { Feature } from "../../lifecycle/feature";
import { afterMs, everyMs } from "../../lifecycle/timeouts";
import type { PetStateName } from "../../pet";
import type { WeatherSnapshot } from "../../services/weather-service";
import { onOffSetting } from "../../settings/settings";
import {
  brightnessRow,
  clampPercent,
  colorRow,
  deviceRow,
  lockKeyRow,
  speakerPaths,
  textRow,
} from "./readout-markup";
import {
  chimeSlot,
  chimeText,
  clockText,
  downloadRateText,
  greetingFor,
  isNightHour,
  powerBadgeText,
} from "./readout-texts";
import { byId, onClick, setText, type IslandViewContext } from "./view-context";
import type { ActivityManager } from "../activity-manager";
import type { AppBridge } from "../../bridge/app-bridge";
import type { Bus } from "../../bus/event-bus";
import type { PetRequestEvents } from "../../app/pet-request-events";
import type { GamificationManager } from "../../services/gamification-manager";
import type { LanguageManager } from "../../i18n/language-manager";
import type { MoodManager } from "../../services/mood-manager";
import type { SoundEngine } from "../../services/sound-engine";
import type { WeatherService } from "../../services/weather-service";
import type { WellnessManager } from "../../services/wellness-manager";

/** Whether the idle pill shows the download rate. */
export const NET_SPEED_PILL = onOffSetting("pelko_net_speed_pill", false);

/** The idle pill's row: clock, weather, network, music wave, power. */
export function idleRowMarkup(musicWave: string): string {
  return `<div class="idle-content-row">
    <span class="idle-clock" id="idle-clock">10:42</span>
    <span class="idle-weather-badge" id="idle-weather-badge" style="display: none"></span>
    <span class="idle-net-badge" id="idle-net-badge" style="display: none"></span>
    ${musicWave}
    <span class="idle-power-badge" id="idle-power-badge" title="Battery" style="display: none"></span>
  </div>`;
}

export function volumeMarkup(): string {
  return `<button class="volume-icon-btn" id="btn-volume-mute-toggle" title="Toggle Mute"><svg id="volume-svg-icon" width="16" height="16" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round" aria-hidden="true">${speakerPaths(false)}</svg></button>
    <div class="volume-bar-track" id="volume-bar-track"><div class="volume-bar-fill" id="volume-bar-fill" style="width: 50%"></div></div>
    <span class="volume-percent-text" id="volume-percent-text">50%</span>`;
}

export function hudMarkup(): string {
  return `<div class="hud-body" id="hud-body"></div>`;
}

const CLOCK_MS = 10_000;
const WELLNESS_MS = 30_000;
const NETWORK_MS = 5000;
const POWER_MS = 60_000;
const WEATHER_MS = 1_200_000;
const GREETING_DELAY_MS = 1700;
const WATER_NOTICE_MS = 9000;
const COLOR_TEXT = /^#[0-9A-F]{6}$/i;

/** What the read-outs use of the page's services. */
export interface ReadoutsServices {
  activityManager: ActivityManager;
  appBridge: AppBridge;
  eventBus: Bus<PetRequestEvents>;
  gamificationManager: GamificationManager;
  languageManager: LanguageManager;
  moodManager: MoodManager;
  soundEngine: SoundEngine;
  weatherService: WeatherService;
  wellnessManager: WellnessManager;
}

/**
 * Read-outs, badges, the clock and the level badge, with their timers: the
 * short-lived volume and status read-outs that take the island for a moment,
 * the idle pill's clock, weather, network and power badges, and the wellness
 * run (hourly chime, night sleep, water reminder).
 */
export class Readouts extends Feature {
  private lastVolumeState: VolumeState = { percent: 50, muted: false };
  private lastOnlineState: boolean | null = null;
  /** The date and hour of the last chime. */
  private lastChimeSlot = "";
  private lastWaterReminderAt = Date.now();
  /** Set once disposed: answers that arrive later draw nothing. */
  private disposed = false;

  constructor(
    readonly ctx: IslandViewContext,
    private readonly services: ReadoutsServices,
    private readonly isMusicPlaying: () => boolean,
  ) {
    super();
    this.own(() => {
      this.disposed = true;
    });
  }

  /** Wires the mute button; the clock, the timers and the greeting start on their own calls. */
  override start(): void {
    this.own(onClick(this.ctx.root, "btn-volume-mute-toggle", () => void this.toggleMute()));
  }

  private get texts() {
    return this.services.languageManager.t().petHub;
  }

  private isQuiet(): boolean {
    return this.services.moodManager.isQuietMode();
  }

  showVolumeHud(state: VolumeState): void {
    this.lastVolumeState = state;
    const { root } = this.ctx;
    const muted = state.muted === true;
    const shown = muted ? 0 : clampPercent(state.percent);
    const fill = byId(root, "volume-bar-fill");
    if (fill) {
      fill.style.width = `${shown}%`;
      fill.classList.toggle("muted", muted);
    }
    setText(root, "volume-percent-text", muted ? this.texts.volumeMuted : `${shown}%`);
    const icon = byId(root, "volume-svg-icon");
    if (icon) icon.innerHTML = speakerPaths(muted);
    this.services.activityManager.push({
      id: "volume_hud_live",
      type: "volume_hud",
      islandState: "volume",
      petState: muted ? "alert" : "curious",
      autoDismissMs: 2100,
    });
  }

  /** Puts `markup` into the read-out slot at once and asks the island for it. */
  showCustomHud(markup: string, durationMs = 2200, petState: PetStateName = "curious"): void {
    const body = byId(this.ctx.root, "hud-body");
    if (body) body.innerHTML = markup;
    this.services.activityManager.push({
      id: "status_hud_live",
      type: "status_hud",
      islandState: "hud",
      petState,
      autoDismissMs: durationMs,
    });
  }

  showBrightnessHud(percent: BrightnessPayload["percent"] | undefined): void {
    this.showCustomHud(brightnessRow(clampPercent(percent)), 2000, "curious");
  }

  showDeviceHud(event: DeviceEventPayload | null | undefined): void {
    if (!event) return;
    const texts = this.texts;
    const audio = event.category === "audio";
    const connected = event.kind === "connected";
    const markup = deviceRow(
      audio,
      audio ? texts.audioDevice : texts.usbDevice,
      connected,
      connected ? texts.deviceConnected : texts.deviceDisconnected,
    );
    this.services.soundEngine.playCuteChirp(connected ? "happy" : "click");
    this.showCustomHud(markup, 2600, connected ? "happy" : "curious");
  }

  showLockKeyHud(event: LockKeyPayload | null | undefined): void {
    if (!event) return;
    const texts = this.texts;
    const on = event.enabled === true;
    const label =
      event.key === "CAPS" ? (on ? texts.capsOn : texts.capsOff) : on ? texts.numOn : texts.numOff;
    this.showCustomHud(lockKeyRow(String(event.key ?? ""), label, on), 1500, "curious");
  }

  /** Picks the colour under the cursor, copies it and shows it; a failed pick does nothing. */
  async triggerColorPicker(): Promise<void> {
    const { win } = this.ctx;

    const { services } = this;
    const picked = await services.appBridge.pickCursorColor();
    if (this.disposed || typeof picked !== "string" || !COLOR_TEXT.test(picked)) return;
    const color = picked.toUpperCase();
    try {
      await win.navigator.clipboard.writeText(color);
    } catch {
      // A refused clipboard still shows the colour.
    }
    if (this.disposed) return;
    services.soundEngine.playCuteChirp("click");
    this.showCustomHud(colorRow(color, this.texts.colorCopied), 2600, "happy");
  }

  showRandomDailyTip(): void {
    const { services } = this;
    const tips = this.texts.tips;
    const tip = tips[Math.floor(Math.random() * tips.length)] ?? "";
    services.soundEngine.playCuteChirp("happy");
    services.eventBus.emit("pet:say", { text: tip });
    this.showCustomHud(textRow(tip), 3600, "happy");
  }

  /** Shows the local time in the idle pill, at once and every 10 s. */
  startClock(): void {
    const tick = () => setText(this.ctx.root, "idle-clock", clockText(new Date()));
    tick();
    this.own(everyMs(CLOCK_MS, tick));
  }

  /** The wellness run, the power and network badges and the weather, each on its own timer. */
  startTimers(): void {
    this.own(everyMs(WELLNESS_MS, () => this.runWellness()));
    const power = () => void this.checkPower();
    power();
    this.own(everyMs(POWER_MS, power));
    const weather = () => void this.refreshWeather();
    weather();
    this.own(everyMs(WEATHER_MS, weather));
    const network = () => void this.checkNetwork();
    network();
    this.own(everyMs(NETWORK_MS, network));
  }

  /** Greets once, 1.7 s after start, unless quiet mode is on by then. */
  scheduleGreeting(): void {
    this.own(
      afterMs(GREETING_DELAY_MS, () => {
        if (this.isQuiet()) return;
        const hour = new Date().getHours();
        const name = this.services.wellnessManager.getPetName();
        const text = `${name}: ${greetingFor(hour, this.texts)}`;
        this.showCustomHud(textRow(text), 3000, isNightHour(hour) ? "sleep" : "happy");
      }),
    );
  }

  /** The next water reminder comes one full interval from now. */
  resetWaterReminder(): void {
    this.lastWaterReminderAt = Date.now();
  }

  hideNetBadge(): void {
    this.showBadge("idle-net-badge", null);
  }

  /** The hub's level badge and the Settings tab's XP card. */
  updateLevelBadge(): void {
    const { root } = this.ctx;

    const { services } = this;
    const progress = services.gamificationManager.getProgress();
    const stats = services.gamificationManager.getStats();
    const name = services.wellnessManager.getPetName();
    setText(root, "pelko-level-badge", `Lvl ${progress.level} | ${progress.totalXP} XP`);
    setText(root, "settings-xp-level-title", `Level ${progress.level} ${name}`);
    setText(
      root,
      "settings-xp-points-badge",
      `${progress.totalXP} XP (${progress.xpInLevel}/${progress.xpNeededForLevel} XP)`,
    );
    const bar = byId(root, "settings-xp-progress-bar");
    if (bar) bar.style.width = `${progress.progressPercent}%`;
    const hint = services.languageManager.t().settings.xpStatsHint ?? "";
    setText(
      root,
      "settings-xp-hint",
      hint
        .replace("{pomodoros}", String(stats.pomodorosCompleted))
        .replace("{minutes}", String(stats.focusMinutes)),
    );
  }

  /** Redraws the weather badge from the weather service's cached reading. */
  refreshWeatherBadge(): void {
    const { weatherService } = this.services;
    this.renderWeatherBadge(
      weatherService.getSettings().enabled ? weatherService.getCached() : null,
    );
  }

  renderWeatherBadge(reading: WeatherSnapshot | null | undefined): void {
    const badge = byId(this.ctx.root, "idle-weather-badge");
    if (!badge) return;
    if (!reading) {
      badge.style.display = "none";
      return;
    }
    const labels: Record<string, string> = this.texts.weatherConditions;
    const condition = String(reading.condition);
    const label = Object.prototype.hasOwnProperty.call(labels, condition)
      ? labels[condition]
      : condition;
    badge.textContent = `${reading.tempC}°C`;
    badge.setAttribute("title", `${reading.city} | ${label}`);
    badge.style.display = "inline-flex";
  }

  private async toggleMute(): Promise<void> {
    const { percent, muted } = this.lastVolumeState;
    const state = await this.services.appBridge.setSystemVolume(percent, !muted);
    if (state && !this.disposed) this.showVolumeHud(state);
  }

  private runWellness(): void {
    const { services } = this;
    const now = new Date();
    const wellness = services.wellnessManager.getState();
    const slot = chimeSlot(now);
    if (
      wellness.hourlyChime &&
      now.getMinutes() === 0 &&
      this.lastChimeSlot !== slot &&
      !this.isQuiet()
    ) {
      this.lastChimeSlot = slot;
      services.soundEngine.playChime();
      this.showCustomHud(textRow(chimeText(now, wellness.petName)), 2600, "happy");
    }
    if (isNightHour(now.getHours()) && !this.isMusicPlaying() && this.ctx.slotName() === "idle") {
      services.eventBus.emit("pet:action", { type: "state", payload: "sleep" });
    }
    const interval = wellness.waterIntervalMin;
    if (
      interval > 0 &&
      !this.isQuiet() &&
      now.getTime() - this.lastWaterReminderAt >= interval * 60_000
    ) {
      this.lastWaterReminderAt = now.getTime();
      this.remindWater(wellness.petName, now.getTime());
    }
  }

  private remindWater(petName: string, nowMs: number): void {
    const { services } = this;
    const texts = this.texts;
    services.soundEngine.playChime();
    this.ctx.setNotification({
      appName: petName,
      title: texts.waterRemTitle,
      text: texts.waterRemText,
      actions: [{ id: "wellness_drank", label: `${texts.waterDrink} (+5 XP)`, primary: true }],
    });
    services.activityManager.push({
      id: `water_${nowMs}`,
      type: "normal_notif",
      islandState: "notification-actions",
      petState: "happy",
      autoDismissMs: WATER_NOTICE_MS,
    });
  }

  private async checkNetwork(): Promise<void> {
    const status = await this.services.appBridge.getSystemStatusInfo();
    if (this.disposed || !status) return;
    const online = Boolean(status.network_connected);
    if (this.lastOnlineState !== null && this.lastOnlineState !== online && !this.isQuiet()) {
      const texts = this.texts;
      this.showCustomHud(
        online
          ? textRow(texts.netReconnected, { text: "ON", kind: "ok" })
          : textRow(texts.netDisconnected, { text: "OFF", kind: "warn" }),
        2600,
        online ? "happy" : "alert",
      );
    }
    this.lastOnlineState = online;
    const showRate = online && this.ctx.settings.get(NET_SPEED_PILL);
    this.showBadge("idle-net-badge", showRate ? downloadRateText(status.network_down_kbps) : null);
  }

  private async checkPower(): Promise<void> {
    try {
      const status = await this.services.appBridge.getPowerStatus();
      if (!this.disposed) this.showBadge("idle-power-badge", powerBadgeText(status));
    } catch {
      // The badge keeps what it showed.
    }
  }

  private async refreshWeather(): Promise<void> {
    const { weatherService } = this.services;
    if (!weatherService.getSettings().enabled) {
      this.renderWeatherBadge(null);
      return;
    }
    const reading = await weatherService.fetchWeather().catch(() => null);
    if (!this.disposed) this.renderWeatherBadge(reading);
  }

  /** Shows a badge with `text`, or hides it for null. */
  private showBadge(id: string, text: string | null): void {
    const badge = byId(this.ctx.root, id);
    if (!badge) return;
    if (text !== null) badge.textContent = text;
    badge.style.display = text === null ? "none" : "inline-flex";
  }
}
