import { describe, expect, it } from "vitest";
import { LanguageManager } from "../../../src/i18n/language-manager";
import { SettingsStore } from "../../../src/settings/settings";
import { LANGUAGES, Translations } from "../../../src/i18n/translations";

/** Every leaf as [path, value]; a list counts as one leaf. */
function leaves(node: object, prefix = ""): [string, unknown][] {
  return Object.entries(node).flatMap(([key, value]) => {
    const path = prefix ? `${prefix}.${key}` : key;
    return typeof value === "object" && value !== null && !Array.isArray(value)
      ? leaves(value, path)
      : [[path, value] as [string, unknown]];
  });
}

const paths = (code: keyof typeof Translations) => leaves(Translations[code]).map(([p]) => p);
const text = (code: keyof typeof Translations, path: string) =>
  Object.fromEntries(leaves(Translations[code]))[path];

describe("Translations", () => {
  it("has the four languages with 203 entries each, same keys in the same order", () => {
    expect(LANGUAGES.map((l) => l.code)).toEqual(["az", "en", "tr", "ru"]);
    expect(paths("en")).toHaveLength(203);
    for (const { code } of LANGUAGES) expect(paths(code)).toEqual(paths("en"));
  });

  it("gives every entry a non-empty text, and the two lists their lengths", () => {
    for (const { code } of LANGUAGES) {
      for (const [path, value] of leaves(Translations[code])) {
        const texts = Array.isArray(value) ? value : [value];
        expect(
          texts.every((t) => typeof t === "string" && t.trim() !== ""),
          `${code} ${path}`,
        ).toBe(true);
      }
      expect(Translations[code].petHub.tips).toHaveLength(5);
      expect(Translations[code].petHub.petClickLines).toHaveLength(4);
    }
  });

  it.each([
    ["petHub.levelUpMsg", "{level}"],
    ["settings.wardrobeStatus.unlocksAt", "{lvl}"],
    ["settings.xpStatsHint", "{pomodoros}"],
    ["settings.xpStatsHint", "{minutes}"],
  ])("keeps the placeholder of %s in every language", (path, placeholder) => {
    for (const { code } of LANGUAGES) expect(text(code, path), code).toContain(placeholder);
  });

  it("names start at log-in, not another system's start-up, in every language", () => {
    for (const { code } of LANGUAGES) {
      for (const path of ["petHub.autostart", "settings.autoStart", "settings.autoStartHint"]) {
        expect(text(code, path), `${code} ${path}`).not.toMatch(/windows|виндовс/i);
      }
    }
    expect(text("en", "petHub.autostart")).toBe("Start at Login");
  });

  it.each([
    ["settings.appLanguage", "İnterfeys dili", "Language", "Dil", "Язык"],
    ["petHub.tabPet", "Pet", "Pet", "Pet", "Питомец"],
    ["petHub.tabTools", "Alətlər", "Tools", "Araçlar", "Инструменты"],
    ["petHub.tabSettings", "Ayarlar", "Settings", "Ayarlar", "Настройки"],
    ["petHub.patPelko", "Sığalla (+5)", "Pat (+5 XP)", "Sev (+5 XP)", "Погладить (+5)"],
    [
      "petHub.levelUpMsg",
      "Təbriklər! Səviyyə {level} oldun!",
      "Congratulations! You reached Level {level}!",
      "Tebrikler! Seviye {level} oldun!",
      "Поздравляем! Вы достигли Уровня {level}!",
    ],
    [
      "settings.wardrobeStatus.unlocksAt",
      "Lvl {lvl}-də açılır",
      "Unlocks at Lvl {lvl}",
      "Lvl {lvl}'de açılır",
      "Откроется на ур. {lvl}",
    ],
    [
      "settings.xpStatsHint",
      "{pomodoros} Pomodoro tamamlandı, {minutes} fokus dəqiqəsi qazanıldı.",
      "{pomodoros} Pomodoros completed, {minutes} focus minutes earned.",
      "{pomodoros} Pomodoro tamamlandı, {minutes} odaklanma dakikası kazanıldı.",
      "Завершено {pomodoros} Помодоро, получено {minutes} минут фокуса.",
    ],
    ["petHub.weatherConditions.clear", "Açıq", "Clear", "Açık", "Ясно"],
    ["petHub.weatherConditions.cloudy", "Buludlu", "Cloudy", "Bulutlu", "Облачно"],
    ["petHub.weatherConditions.fog", "Dumanlı", "Fog", "Sisli", "Туман"],
    ["petHub.weatherConditions.rain", "Yağışlı", "Rain", "Yağmurlu", "Дождь"],
    ["petHub.weatherConditions.snow", "Qarlı", "Snow", "Karlı", "Снег"],
    ["petHub.weatherConditions.storm", "Fırtına", "Storm", "Fırtına", "Гроза"],
    [
      "petHub.greetingNight",
      "Gecən xeyir, biraz dincəl!",
      "Late night cozy mode!",
      "Gece modu aktif, biraz dinlen!",
      "Уютный ночной режим!",
    ],
    ["music.notPlaying", "Oxunmur", "Not Playing", "Çalmıyor", "Не играет"],
    [
      "petHub.waterRemText",
      "Bir qurtum su için və 20 saniyə uzağa baxın.",
      "Take a sip of water and rest your eyes for 20 seconds.",
      "Bir yudum su için ve gözlerinizi 20 saniye dinlendirin.",
      "Выпейте глоток воды и дайте глазам отдохнуть 20 секунд.",
    ],
  ])("%s reads exactly as given in all four languages", (path, az, en, tr, ru) => {
    expect([text("az", path), text("en", path), text("tr", path), text("ru", path)]).toEqual([
      az,
      en,
      tr,
      ru,
    ]);
  });
});

/** A language manager over the page's storage, started as the page starts it. */
function startedLanguage(): LanguageManager {
  const manager = new LanguageManager(new SettingsStore(localStorage));
  manager.start();
  return manager;
}

describe("LanguageManager", () => {
  it.each([
    ["ru", "ru"],
    ["de", "az"],
    ["", "az"],
    [null, "az"],
  ])("stored %j starts the page in %s and leaves the stored value alone", (stored, expected) => {
    localStorage.clear();
    if (stored !== null) localStorage.setItem("pelko_ui_language", stored);
    const manager = startedLanguage();
    expect(manager.getLang()).toBe(expected);
    expect(localStorage.getItem("pelko_ui_language")).toBe(stored);
  });

  it("switches and stores a known language; ignores an unknown one", () => {
    localStorage.clear();
    const manager = startedLanguage();
    manager.setLang("en");
    expect(manager.t().petHub.levelUpMsg.replace("{level}", "3")).toBe(
      "Congratulations! You reached Level 3!",
    );
    manager.setLang("xx");
    expect(manager.getLang()).toBe("en");
    expect(localStorage.getItem("pelko_ui_language")).toBe("en");
  });
});
