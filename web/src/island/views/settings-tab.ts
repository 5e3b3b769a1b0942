// The hub's Settings tab: pet name, skins, level and wardrobe, weather, wellness and the core
// preferences.
import type { OutsideBehavior } from "../island-state";
import { outsideBehaviorSetting, readOutsideBehavior } from "../outside-behavior";
import { listenDom } from "../../lifecycle/disposables";
import { Feature } from "../../lifecycle/feature";
import type { PetAccessory } from "../../pet";
import { escapeHtml } from "../../services/escape-html";
import { STARTER_ACCESSORIES, UNLOCK_LADDER } from "../../services/gamification-manager";
import { SOUND_ENABLED } from "../../services/sound-engine";
import { onOffSetting, type Setting } from "../../settings/settings";
import { devPanelSetting } from "../../debug/debug-panel-events";
import { FULLSCREEN_AUTOHIDE } from "../../app/fullscreen-autohide";
import { WALK_WINDOWS } from "../../app/roaming-pet-events";
import { NET_SPEED_PILL, type Readouts } from "./readouts";
import { SETTINGS_LABELS } from "./settings-tab-markup";
import { byId, onClick, type IslandViewContext } from "./view-context";
import type { AppBridge } from "../../bridge/app-bridge";
import type { Bus } from "../../bus/event-bus";
import type { SettingsTabEvents } from "./settings-tab-events";
import type { RoamingPetEvents } from "../../app/roaming-pet-events";
import type { FullscreenAutoHideEvents } from "../../app/fullscreen-autohide";
import type { GamificationManager } from "../../services/gamification-manager";
import type { LanguageManager } from "../../i18n/language-manager";
import type { MoodManager } from "../../services/mood-manager";
import type { SkinManager } from "../../services/skin-manager";
import type { SoundEngine } from "../../services/sound-engine";
import type { WeatherService } from "../../services/weather-service";
import type { WellnessManager } from "../../services/wellness-manager";

export { settingsTabMarkup } from "./settings-tab-markup";

/** Whether the pet drums its paws while the user types; the back end follows it. */
export const BONGO_TYPING = onOffSetting("pelko_bongo_typing", true);

/** The wardrobe in its order, each accessory with the level that unlocks it. */
export const WARDROBE: readonly (readonly [id: PetAccessory, level: number])[] = [
  ...STARTER_ACCESSORIES.map((id) => [id, 1] as const),
  ...UNLOCK_LADDER.map(([level, id]) => [id, level] as const),
];

/** What the tab asks of the rest of the island. */
export interface SettingsTabHooks {
  /** Switches the interface language and relabels every view. */
  applyUiTranslations(code: string): void;
  /** Redraws where the pet's name shows. */
  syncPetName(): void;
  /** Marks the focus sound chip of the sound engine's mode. */
  syncAmbientMixer(): void;
}

/** What the Settings tab uses of the page's services. */
export interface SettingsTabServices {
  appBridge: AppBridge;
  eventBus: Bus<SettingsTabEvents & RoamingPetEvents & FullscreenAutoHideEvents>;
  gamificationManager: GamificationManager;
  languageManager: LanguageManager;
  moodManager: MoodManager;
  skinManager: SkinManager;
  soundEngine: SoundEngine;
  weatherService: WeatherService;
  wellnessManager: WellnessManager;
}

/**
 * The hub's Settings tab: pet name, skins, level and wardrobe, weather and
 * wellness, and the core preferences. Each control is set once from its
 * owner when the tab is attached and writes back on change.
 */
export class SettingsTab extends Feature {
  private disposed = false;
  /** Only the newest monitor query fills the list: an older answer arriving late is dropped. */
  private monitorLoads = 0;

  constructor(
    readonly ctx: IslandViewContext,
    private readonly services: SettingsTabServices,
    private readonly readouts: Readouts,
    private readonly hooks: SettingsTabHooks,
  ) {
    super();
  }

  /** Sets up every control once, in a fixed order. */
  override start(): void {
    const { root, settings } = this.ctx;

    const { services } = this;
    const { eventBus: bus, appBridge, wellnessManager, moodManager, soundEngine } = services;
    this.own(() => (this.disposed = true));

    const control = <T extends HTMLInputElement | HTMLSelectElement>(
      id: string,
      show: (el: T) => void,
      onChange: (el: T) => void,
    ): T | null => {
      const el = byId<T>(root, id);
      if (!el) return null;
      show(el);
      this.own(listenDom(el, "change", () => onChange(el)));
      return el;
    };
    const checkbox = (id: string, checked: boolean, onChange: (on: boolean) => void) =>
      control<HTMLInputElement>(
        id,
        (box) => (box.checked = checked),
        (box) => onChange(box.checked),
      );
    const listBox = (id: string, value: string, onChange: (value: string) => void) =>
      control<HTMLSelectElement>(
        id,
        (list) => (list.value = value),
        (list) => onChange(list.value),
      );
    const stored = (id: string, setting: Setting<boolean>, after: (on: boolean) => void) =>
      checkbox(id, settings.get(setting), (on) => {
        settings.set(setting, on);
        after(on);
      });

    this.wirePetName();
    this.wireWeather();
    const wellness = wellnessManager.getState();
    listBox("setting-water-interval", String(wellness.waterIntervalMin), (value) => {
      wellnessManager.setWaterInterval(Number(value));
      this.readouts.resetWaterReminder();
    });
    checkbox("setting-eye-break", wellness.eyeBreak2020, (on) =>
      wellnessManager.setEyeBreak2020(on),
    );
    checkbox("setting-hourly-chime", wellness.hourlyChime, (on) =>
      wellnessManager.setHourlyChime(on),
    );
    if (byId(root, "setting-bongo-typing")) {
      void appBridge.setTypingPulseEnabled(settings.get(BONGO_TYPING));
      stored(
        "setting-bongo-typing",
        BONGO_TYPING,
        (on) => void appBridge.setTypingPulseEnabled(on),
      );
    }
    stored("setting-fullscreen-hide", FULLSCREEN_AUTOHIDE, (on) =>
      bus.emit("settings:fullscreen-autohide-changed", on),
    );
    stored("setting-net-speed", NET_SPEED_PILL, (on) => {
      if (!on) this.readouts.hideNetBadge();
    });
    listBox("setting-monitor", "", (value) => void appBridge.moveToMonitor(Number(value) || 0));
    listBox("setting-language", services.languageManager.getLang(), (code) =>
      this.hooks.applyUiTranslations(code),
    );
    checkbox("setting-mood-toggle", moodManager.isMoodEnabled(), (on) =>
      moodManager.setMoodEnabled(on),
    );
    checkbox("setting-quiet-toggle", moodManager.isQuietMode(), (on) =>
      moodManager.setQuietMode(on),
    );
    stored("setting-walk-windows", WALK_WINDOWS, (on) =>
      bus.emit("settings:walk-windows-changed", on),
    );
    const sound = stored("setting-sound-toggle", SOUND_ENABLED, (on) => {
      soundEngine.setMuted(!on);
      this.hooks.syncAmbientMixer();
    });
    if (sound && !sound.checked) soundEngine.setMuted(true);
    this.attachAutostart(checkbox);
    listBox(
      "setting-outside-behavior",
      shownOutsideBehavior(readOutsideBehavior(settings)),
      (v) => {
        const behavior = v as OutsideBehavior;
        settings.set(outsideBehaviorSetting, behavior);
        bus.emit("settings:outside-behavior-changed", behavior);
      },
    );
    stored("setting-dev-panel", devPanelSetting, (on) =>
      bus.emit("settings:dev-panel-changed", on),
    );

    const skins = byId(root, "skins-picker-grid");
    if (skins) this.own(listenDom(skins, "click", (e) => this.onSkinClick(e)));
    const wardrobe = byId(root, "wardrobe-items-grid");
    if (wardrobe) this.own(listenDom(wardrobe, "click", (e) => this.onWardrobeClick(e)));
  }

  /** Fills the monitor list, the primary monitor selected; one "Monitor 1" when none is known. */
  async populateMonitorsDropdown(): Promise<void> {
    const load = ++this.monitorLoads;
    const monitors = await this.services.appBridge.getAvailableMonitors();
    if (load !== this.monitorLoads || this.disposed) return;
    const list = byId<HTMLSelectElement>(this.ctx.root, "setting-monitor");
    if (!list) return;
    list.innerHTML =
      monitors.length === 0
        ? `<option value="0">Monitor 1</option>`
        : monitors
            .map((monitor, i) => {
              const size = `${Number(monitor?.width)}x${Number(monitor?.height)}`;
              const selected = monitor?.is_primary === true ? " selected" : "";
              return `<option value="${i}"${selected}>Monitor ${i + 1} (${size})</option>`;
            })
            .join("");
  }

  /** One button per skin preset, the current one marked. */
  renderSkinsPicker(): void {
    const grid = byId(this.ctx.root, "skins-picker-grid");
    if (!grid) return;
    const { skinManager } = this.services;
    const current = skinManager.getCurrentSkin().id;
    grid.innerHTML = skinManager
      .getPresets()
      .map((skin) => {
        const [first, second] = skin.swatch ?? ["transparent", "transparent"];
        const dot = escapeHtml(`linear-gradient(135deg, ${first} 50%, ${second} 50%)`);
        return `<button class="skin-swatch-card${skin.id === current ? " active" : ""}" data-skin-id="${escapeHtml(skin.id)}">
          <span class="skin-swatch-dot" style="background: ${dot}"></span>
          <span class="skin-swatch-name">${escapeHtml(skin.name)}</span>
        </button>`;
      })
      .join("");
  }

  /** The wardrobe cards: equipped, free to equip, or locked until their level. */
  renderWardrobe(): void {
    const grid = byId(this.ctx.root, "wardrobe-items-grid");
    if (!grid) return;
    const { gamificationManager, languageManager } = this.services;
    const stats = gamificationManager.getStats();
    const equipped = gamificationManager.getEquippedAccessory();
    const texts = languageManager.t().settings;
    grid.innerHTML = WARDROBE.map(([id, level]) => {
      const unlocked = isUnlocked(id, stats);
      const status =
        id === equipped
          ? texts.wardrobeStatus.equipped
          : unlocked
            ? texts.wardrobeStatus.equip
            : texts.wardrobeStatus.unlocksAt
                .replace("{lvl}", String(level))
                .replace("{level}", String(level));
      const classes = `wardrobe-item-card${id === equipped ? " equipped" : ""}${unlocked ? "" : " locked"}`;
      return `<div class="${classes}" data-acc-id="${escapeHtml(id)}">
        <span class="wardrobe-item-name">${escapeHtml(texts.wardrobeItems[id as keyof typeof texts.wardrobeItems] ?? id)}</span>
        <span class="wardrobe-item-status">${escapeHtml(status)}</span>
      </div>`;
    }).join("");
  }

  relabel(): void {
    const { root } = this.ctx;

    const { services } = this;
    const texts = services.languageManager.t();
    for (const [id, text] of SETTINGS_LABELS) {
      const el = byId(root, id);
      if (el instanceof HTMLInputElement) el.placeholder = text(texts);
      else if (el) el.textContent = text(texts);
    }
  }

  private wirePetName(): void {
    const { root } = this.ctx;

    const { services } = this;
    const input = byId<HTMLInputElement>(root, "setting-pet-name");
    if (!input) return;
    const { wellnessManager, eventBus, soundEngine } = services;
    input.value = wellnessManager.getPetName();
    this.own(
      onClick(root, "btn-pet-name-save", () => {
        const name = wellnessManager.setPetName(input.value);
        input.value = name;
        this.hooks.syncPetName();
        this.readouts.updateLevelBadge();
        eventBus.emit("pet:name-changed", name);
        soundEngine.playCuteChirp("happy");
      }),
    );
  }

  private wireWeather(): void {
    const { root } = this.ctx;

    const { services } = this;
    const { weatherService, soundEngine } = services;
    const toggle = byId<HTMLInputElement>(root, "setting-weather-toggle");
    const city = byId<HTMLInputElement>(root, "setting-weather-city");
    const { enabled, city: cityName } = weatherService.getSettings();
    if (toggle) {
      toggle.checked = enabled;
      this.own(
        listenDom(toggle, "change", () => {
          weatherService.setEnabled(toggle.checked);
          if (!toggle.checked) {
            this.readouts.renderWeatherBadge(null);
            return;
          }
          void weatherService.fetchWeather(true).then(
            (reading) => this.showWeather(reading),
            () => this.showWeather(null),
          );
        }),
      );
    }
    if (!city) return;
    city.value = cityName;
    this.own(
      onClick(root, "btn-weather-save", () => {
        weatherService.setEnabled(true);
        if (toggle) toggle.checked = true;
        void weatherService.setCity(city.value).then(
          (reading) => {
            this.showWeather(reading);
            if (reading && !this.disposed) soundEngine.playCuteChirp("click");
          },
          () => this.showWeather(null),
        );
      }),
    );
  }

  private showWeather(reading: Parameters<Readouts["renderWeatherBadge"]>[0]): void {
    if (!this.disposed) this.readouts.renderWeatherBadge(reading);
  }

  /**
   * The box follows the system's answer, unless the user changed it before
   * the answer came: that choice is the one being applied, so a late answer
   * would show the state it replaces.
   */
  private attachAutostart(
    checkbox: (
      id: string,
      checked: boolean,
      onChange: (on: boolean) => void,
    ) => HTMLInputElement | null,
  ): void {
    const { appBridge } = this.services;
    let changedByUser = false;
    const box = checkbox("setting-autostart", false, (on) => {
      changedByUser = true;
      void appBridge.setAutostart(on);
    });
    if (!box) return;
    void appBridge.getAutostart().then((on) => {
      if (!changedByUser && !this.disposed) box.checked = on;
    });
  }

  private onSkinClick(e: Event): void {
    e.stopPropagation();
    const button = (e.target as Element).closest<HTMLElement>("[data-skin-id]");
    if (!button) return;
    const { skinManager, soundEngine } = this.services;
    if (!skinManager.selectSkin(button.dataset.skinId ?? "")) return;
    soundEngine.playCuteChirp("click");
    this.renderSkinsPicker();
  }

  private onWardrobeClick(e: Event): void {
    e.stopPropagation();
    const card = (e.target as Element).closest<HTMLElement>("[data-acc-id]");
    if (!card) return;
    const id = (card.dataset.accId ?? "") as PetAccessory;
    const { gamificationManager } = this.services;
    if (!isUnlocked(id, gamificationManager.getStats())) return;
    gamificationManager.equipAccessory(id);
    this.renderWardrobe();
  }
}

/** Unlocked by the record, or by the level; an accessory the wardrobe does not list needs level 1. */
function isUnlocked(
  id: PetAccessory,
  stats: { level: number; unlockedAccessories: readonly PetAccessory[] },
): boolean {
  const level = WARDROBE.find(([item]) => item === id)?.[1] ?? 1;
  return stats.unlockedAccessories.includes(id) || stats.level >= level;
}

/** The list box offers the pill and hiding; the older "hidden" reads as hiding. */
function shownOutsideBehavior(behavior: string): OutsideBehavior {
  return behavior === "hide" || behavior === "hidden" ? "hide" : "empty-pill";
}
