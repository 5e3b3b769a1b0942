// The Settings tab's markup and labels.
import { en } from "../../i18n/dictionaries/en";
import type { Dictionary } from "../../i18n/dictionary";
import { LANGUAGES } from "../../i18n/translations";

type Text = (t: Dictionary) => string;

/** Elements of the tab with the text they show; an input shows it as its placeholder. */
export const SETTINGS_LABELS: readonly (readonly [id: string, text: Text])[] = [
  ["lbl-pet-name", (t) => t.petHub.petNameLabel],
  ["btn-pet-name-save", (t) => t.petHub.petNameSave],
  ["lbl-skins-title", (t) => t.petHub.skinsTitle],
  ["lbl-setting-weather", (t) => t.petHub.weatherToggle],
  ["setting-weather-city", (t) => t.petHub.weatherCityPlaceholder],
  ["btn-weather-save", (t) => t.petHub.weatherSave],
  ["lbl-setting-water-int", (t) => t.petHub.waterIntervalLabel],
  ["lbl-setting-eyebreak", (t) => t.petHub.eyeBreak2020],
  ["lbl-setting-chime", (t) => t.petHub.hourlyChime],
  ["lbl-setting-lang", (t) => t.settings.appLanguage],
  ["lbl-setting-monitor", (t) => t.petHub.monitorSelect],
  ["lbl-setting-bongo", (t) => t.petHub.bongoTyping],
  ["lbl-setting-fullscreen", (t) => t.petHub.fullscreenAutoHide],
  ["lbl-setting-netspeed", (t) => t.petHub.netSpeedPill],
  ["lbl-setting-mood", (t) => t.petHub.moodReactions],
  ["lbl-setting-quiet", (t) => t.petHub.quietMode],
  ["lbl-setting-walk", (t) => t.petHub.walkWindows],
  ["lbl-setting-sound", (t) => t.petHub.cuteSounds],
  ["lbl-setting-autostart", (t) => t.petHub.autostart],
  ["lbl-setting-outside", (t) => t.petHub.islandWhenFree],
  ["opt-outside-pill", (t) => t.petHub.miniPill],
  ["opt-outside-hide", (t) => t.petHub.hideIsland],
  ["lbl-setting-dev", (t) => t.petHub.devPanel],
];

const BUILT_TEXT = new Map(SETTINGS_LABELS.map(([id, text]) => [id, text(en)]));

function built(id: string): string {
  return BUILT_TEXT.get(id) ?? "";
}

const WATER_INTERVALS: readonly [minutes: number, text: string][] = [
  [0, "Off"],
  [20, "20m"],
  [30, "30m"],
  [45, "45m"],
  [60, "60m"],
];

const checkbox = (id: string, checked = false) =>
  `<input type="checkbox" id="${id}"${checked ? " checked" : ""}>`;

const select = (id: string, options: string) =>
  `<select class="settings-select" id="${id}">${options}</select>`;

/** A label bound to its control, then the control. */
const row = (labelId: string, controlId: string, control: string) =>
  `<div class="settings-row"><label id="${labelId}" for="${controlId}">${built(labelId)}</label>${control}</div>`;

/** The core preferences, one row each, in their order. */
const CORE_ROWS: readonly [label: string, control: string, markup: string][] = [
  [
    "lbl-setting-lang",
    "setting-language",
    select(
      "setting-language",
      LANGUAGES.map(({ code, label }) => `<option value="${code}">${label}</option>`).join(""),
    ),
  ],
  ["lbl-setting-monitor", "setting-monitor", select("setting-monitor", "")],
  ["lbl-setting-bongo", "setting-bongo-typing", checkbox("setting-bongo-typing")],
  ["lbl-setting-fullscreen", "setting-fullscreen-hide", checkbox("setting-fullscreen-hide")],
  ["lbl-setting-netspeed", "setting-net-speed", checkbox("setting-net-speed")],
  ["lbl-setting-mood", "setting-mood-toggle", checkbox("setting-mood-toggle")],
  ["lbl-setting-quiet", "setting-quiet-toggle", checkbox("setting-quiet-toggle")],
  ["lbl-setting-walk", "setting-walk-windows", checkbox("setting-walk-windows")],
  ["lbl-setting-sound", "setting-sound-toggle", checkbox("setting-sound-toggle")],
  ["lbl-setting-autostart", "setting-autostart", checkbox("setting-autostart")],
  [
    "lbl-setting-outside",
    "setting-outside-behavior",
    select(
      "setting-outside-behavior",
      `<option value="empty-pill" id="opt-outside-pill">${built("opt-outside-pill")}</option>` +
        `<option value="hide" id="opt-outside-hide">${built("opt-outside-hide")}</option>`,
    ),
  ],
  ["lbl-setting-dev", "setting-dev-panel", checkbox("setting-dev-panel")],
];

export function settingsTabMarkup(): string {
  const water = WATER_INTERVALS.map(([min, text]) => `<option value="${min}">${text}</option>`);
  return `<div class="settings-scroll-area" id="settings-scroll-area">
    <div class="settings-section-card">
      <span class="settings-card-title" id="lbl-pet-name">${built("lbl-pet-name")}</span>
      <div class="weather-city-row">
        <input type="text" class="settings-input" id="setting-pet-name" maxlength="18" value="Pelko" autocomplete="off" spellcheck="false">
        <button class="pet-hub-btn primary" id="btn-pet-name-save">${built("btn-pet-name-save")}</button>
      </div>
    </div>
    <div class="settings-section-card">
      <span class="settings-card-title" id="lbl-skins-title">${built("lbl-skins-title")}</span>
      <div class="skins-picker-grid" id="skins-picker-grid"></div>
    </div>
    <div class="settings-section-card">
      <div class="settings-xp-header" id="settings-xp-header">
        <span class="settings-xp-level-title" id="settings-xp-level-title">Level 1 Pelko</span>
        <span class="settings-xp-points-badge" id="settings-xp-points-badge">0 XP</span>
      </div>
      <div class="settings-xp-track" id="settings-xp-track"><div class="settings-xp-fill" id="settings-xp-progress-bar" style="width: 0%"></div></div>
      <span class="settings-xp-hint" id="settings-xp-hint"></span>
      <div class="wardrobe-grid" id="wardrobe-items-grid"></div>
    </div>
    <div class="settings-section-card">
      ${row("lbl-setting-weather", "setting-weather-toggle", checkbox("setting-weather-toggle"))}
      <div class="weather-city-row">
        <input type="text" class="settings-input" id="setting-weather-city" placeholder="${built("setting-weather-city")}" autocomplete="off" spellcheck="false">
        <button class="pet-hub-btn" id="btn-weather-save">${built("btn-weather-save")}</button>
      </div>
      ${row("lbl-setting-water-int", "setting-water-interval", select("setting-water-interval", water.join("")))}
      ${row("lbl-setting-eyebreak", "setting-eye-break", checkbox("setting-eye-break", true))}
      ${row("lbl-setting-chime", "setting-hourly-chime", checkbox("setting-hourly-chime"))}
    </div>
    <div class="settings-section-card">
      ${CORE_ROWS.map(([label, control, markup]) => row(label, control, markup)).join("\n      ")}
    </div>
  </div>`;
}
