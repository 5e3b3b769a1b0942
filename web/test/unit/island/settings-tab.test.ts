import { afterEach, describe, expect, it, vi } from "vitest";
import { click, settle, startContent, useIslandContent } from "./drawer-fixture";

useIslandContent();

afterEach(() => vi.unstubAllGlobals());

/** Flips a checkbox as the user does. */
function toggle(box: HTMLInputElement, checked = !box.checked): void {
  box.checked = checked;
  box.dispatchEvent(new Event("change", { bubbles: true }));
}

function choose(list: HTMLSelectElement, value: string): void {
  list.value = value;
  list.dispatchEvent(new Event("change", { bubbles: true }));
}

/** A promise the test settles when it wants. */
function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((done) => (resolve = done));
  return { promise, resolve };
}

describe("the settings' first state", () => {
  it.each([
    // On unless "off".
    ["pelko_bongo_typing", null, "setting-bongo-typing", true],
    ["pelko_bongo_typing", "off", "setting-bongo-typing", false],
    ["pelko_fullscreen_autohide", "junk", "setting-fullscreen-hide", true],
    ["pelko_fullscreen_autohide", "off", "setting-fullscreen-hide", false],
    ["pelko_walk_windows", null, "setting-walk-windows", true],
    ["pelko_walk_windows", "off", "setting-walk-windows", false],
    ["pelko_sound_enabled", "on", "setting-sound-toggle", true],
    ["pelko_sound_enabled", "off", "setting-sound-toggle", false],
    // Off unless "on".
    ["pelko_net_speed_pill", null, "setting-net-speed", false],
    ["pelko_net_speed_pill", "on", "setting-net-speed", true],
    // On only for exactly "true".
    ["pelko_dev_panel", null, "setting-dev-panel", false],
    ["pelko_dev_panel", "TRUE", "setting-dev-panel", false],
    ["pelko_dev_panel", "true", "setting-dev-panel", true],
    // The mood manager's flags.
    ["pelko_mood_enabled", null, "setting-mood-toggle", true],
    ["pelko_mood_enabled", "false", "setting-mood-toggle", false],
    ["pelko_quiet_mode", null, "setting-quiet-toggle", false],
    ["pelko_quiet_mode", "true", "setting-quiet-toggle", true],
    // List boxes.
    ["pelko_ui_language", "ru", "setting-language", "ru"],
    ["pelko_outside_behavior", null, "setting-outside-behavior", "empty-pill"],
    ["pelko_outside_behavior", "hide", "setting-outside-behavior", "hide"],
    ["pelko_island_outside_mode", "hidden", "setting-outside-behavior", "hide"],
  ])("%s = %s shows %s as %s", (key, stored, id, shown) => {
    if (stored !== null) localStorage.setItem(key, stored);
    const { $ } = startContent();
    const control = $<HTMLInputElement>(`#${id}`);
    expect(typeof shown === "boolean" ? control.checked : control.value).toBe(shown);
  });

  it("the wellness controls show the wellness record; the back end learns the typing choice at once", () => {
    localStorage.setItem("pelko_bongo_typing", "off");
    localStorage.setItem(
      "pelko_wellness_v1",
      JSON.stringify({
        waterIntervalMin: 45,
        eyeBreak2020: false,
        hourlyChime: true,
        petName: "Mo",
      }),
    );
    const { $, calls } = startContent();
    expect($<HTMLSelectElement>("#setting-water-interval").value).toBe("45");
    expect($<HTMLInputElement>("#setting-eye-break").checked).toBe(false);
    expect($<HTMLInputElement>("#setting-hourly-chime").checked).toBe(true);
    expect($<HTMLInputElement>("#setting-pet-name").value).toBe("Mo");
    expect(calls("set_typing_pulse_enabled")).toEqual([{ enabled: false }]);
  });
});

describe("changing a setting", () => {
  it.each([
    ["setting-bongo-typing", "pelko_bongo_typing", "off", null],
    [
      "setting-fullscreen-hide",
      "pelko_fullscreen_autohide",
      "off",
      "settings:fullscreen-autohide-changed",
    ],
    ["setting-walk-windows", "pelko_walk_windows", "off", "settings:walk-windows-changed"],
    ["setting-net-speed", "pelko_net_speed_pill", "on", null],
    ["setting-dev-panel", "pelko_dev_panel", "true", "settings:dev-panel-changed"],
  ] as const)("%s stores %s = %s and announces it", (id, key, stored, event) => {
    const { $, services } = startContent();
    const heard: unknown[] = [];
    if (event) services.eventBus.on(event, (on) => heard.push(on));
    const box = $<HTMLInputElement>(`#${id}`);
    toggle(box);
    expect(localStorage.getItem(key)).toBe(stored);
    if (event) expect(heard).toEqual([box.checked]);
  });

  it("typing reaction: each change goes to the back end", () => {
    const { $, calls } = startContent();
    toggle($<HTMLInputElement>("#setting-bongo-typing"), false);
    toggle($<HTMLInputElement>("#setting-bongo-typing"), true);
    expect(calls("set_typing_pulse_enabled")).toEqual([
      { enabled: true },
      { enabled: false },
      { enabled: true },
    ]);
  });

  it("network speed off hides the badge at once", () => {
    localStorage.setItem("pelko_net_speed_pill", "on");
    const { $ } = startContent({
      get_system_status_info: { network_connected: true, network_down_kbps: 2048 },
    });
    return settle().then(() => {
      expect($("#idle-net-badge").style.display).toBe("inline-flex");
      toggle($<HTMLInputElement>("#setting-net-speed"), false);
      expect($("#idle-net-badge").style.display).toBe("none");
    });
  });

  it("island look, mood and quiet mode go to their owners", () => {
    const { $, services } = startContent();
    const looks: string[] = [];
    services.eventBus.on("settings:outside-behavior-changed", (look) => looks.push(look));
    choose($<HTMLSelectElement>("#setting-outside-behavior"), "hide");
    expect([localStorage.getItem("pelko_outside_behavior"), looks]).toEqual(["hide", ["hide"]]);
    toggle($<HTMLInputElement>("#setting-mood-toggle"), false);
    toggle($<HTMLInputElement>("#setting-quiet-toggle"), true);
    expect(services.moodManager.isMoodEnabled()).toBe(false);
    expect(services.moodManager.isQuietMode()).toBe(true);
  });
});

describe("sound effects", () => {
  it('"off" at start mutes; checking unmutes without bringing back the ambient sound it stopped', () => {
    localStorage.setItem("pelko_sound_enabled", "off");
    const { $, services } = startContent();
    const engine = services.soundEngine;
    const box = $<HTMLInputElement>("#setting-sound-toggle");
    expect(engine.getIsMuted()).toBe(true);

    toggle(box, true);
    expect([engine.getIsMuted(), localStorage.getItem("pelko_sound_enabled")]).toEqual([
      false,
      "on",
    ]);
    click($("#btn-amb-rain"));
    expect(engine.getIsAmbientPlaying()).toBe(true);

    toggle(box, false);
    expect(engine.getIsAmbientPlaying()).toBe(false);
    expect($("#btn-amb-off").classList.contains("active")).toBe(true);
    toggle(box, true);
    expect(engine.getIsMuted()).toBe(false);
    expect(engine.getIsAmbientPlaying()).toBe(false);
    expect($("#btn-amb-rain").classList.contains("active")).toBe(false);
  });
});

describe("the pet's name", () => {
  it.each([
    ["   ", "Pelko"],
    ["A".repeat(25), "A".repeat(18)],
    ["  <b>Momo</b> ", "<b>Momo</b>"],
  ])("%j is saved as %j", (typed, saved) => {
    const { $, services } = startContent();
    const names: string[] = [];
    services.eventBus.on("pet:name-changed", (name) => names.push(name));
    const input = $<HTMLInputElement>("#setting-pet-name");
    input.value = typed;
    click($("#btn-pet-name-save"));
    expect(input.value).toBe(saved);
    expect(services.wellnessManager.getPetName()).toBe(saved);
    expect($("#expanded-pet-name").textContent).toBe(saved);
    expect($("#settings-xp-level-title").textContent).toBe(`Level 1 ${saved}`);
    expect($("#expanded-pet-name").children).toHaveLength(0);
    expect(names).toEqual([saved]);
  });
});

describe("the water reminder interval", () => {
  it("a new interval starts a full wait from the change", () => {
    const { $, services } = startContent();
    const push = vi.spyOn(services.activityManager, "push");
    const waterCards = () => push.mock.calls.filter(([item]) => item.id.startsWith("water_"));
    const at = (h: number, m: number, s: number) =>
      vi.setSystemTime(new Date(2026, 2, 16, h, m, s));
    // Counted from the start at 10:00:30, a 20-minute interval would be due at 10:20:30.
    at(10, 5, 30);
    choose($<HTMLSelectElement>("#setting-water-interval"), "20");
    expect(services.wellnessManager.getState().waterIntervalMin).toBe(20);
    at(10, 24, 45);
    vi.advanceTimersByTime(30_000);
    expect(waterCards()).toHaveLength(0);
    vi.advanceTimersByTime(60_000);
    expect(waterCards()).toHaveLength(1);
  });
});

describe("the monitor list", () => {
  const monitor = (width: number, height: number, isPrimary: boolean) => ({
    name: null,
    x: 0,
    y: 0,
    width,
    height,
    scale_factor: 1,
    is_primary: isPrimary,
  });

  it.each([
    ["no monitor", [], [["0", "Monitor 1"]], "0"],
    ["a failed query", new Error("boom"), [["0", "Monitor 1"]], "0"],
    [
      "two monitors, the second primary",
      [monitor(1920, 1080, false), monitor(2560, 1440, true)],
      [
        ["0", "Monitor 1 (1920x1080)"],
        ["1", "Monitor 2 (2560x1440)"],
      ],
      "1",
    ],
  ])("%s", async (_, answer, options, selected) => {
    const { $, $$ } = startContent({ get_available_monitors: answer });
    await settle();
    expect(
      $$("#setting-monitor option").map((o) => [o.getAttribute("value"), o.textContent]),
    ).toEqual(options);
    expect($<HTMLSelectElement>("#setting-monitor").value).toBe(selected);
  });

  it("a choice moves the window; showing the tab again re-reads the list and selects the primary", async () => {
    const answers = {
      get_available_monitors: [monitor(1920, 1080, true), monitor(1280, 1024, false)],
    };
    const { $, content, calls } = startContent(answers);
    await settle();
    const list = $<HTMLSelectElement>("#setting-monitor");
    choose(list, "1");
    expect(calls("move_to_monitor")).toEqual([{ monitorIndex: 1 }]);
    answers.get_available_monitors = [monitor(1280, 1024, false), monitor(1920, 1080, true)];
    content.switchSubView("settings");
    await settle();
    expect([list.value, list.selectedOptions[0].textContent]).toEqual([
      "1",
      "Monitor 2 (1920x1080)",
    ]);
  });
});

describe("start at log-in", () => {
  it.each([
    ["the system's answer, on", true, undefined, true],
    ["the system's answer, off", false, undefined, false],
    ["a failed query", new Error("no"), undefined, false],
    // The user's choice is what is being applied; the older answer must not undo it on screen.
    ["a user check before an 'off' answer", false, true, true],
    ["a user uncheck before an 'on' answer", true, false, false],
  ])("%s", async (_, answer, userChoice, checked) => {
    const pending = deferred<unknown>();
    const { $, calls } = startContent({ get_autostart: pending.promise });
    const box = $<HTMLInputElement>("#setting-autostart");
    if (userChoice !== undefined) toggle(box, userChoice);
    pending.resolve(answer);
    await settle();
    expect(box.checked).toBe(checked);
    expect(calls("set_autostart")).toEqual(
      userChoice === undefined ? [] : [{ enable: userChoice }],
    );
  });
});

describe("skins and wardrobe", () => {
  it("a skin card selects its skin; a skin's name is shown as text", () => {
    const { $, $$, services, content } = startContent();
    click($("[data-skin-id]:not(.active) .skin-swatch-name"));
    const active = $$(".skin-swatch-card.active");
    expect(active).toHaveLength(1);
    expect(active[0].dataset.skinId).toBe(services.skinManager.getCurrentSkin().id);
    expect(localStorage.getItem("pelko_selected_skin")).toBe(active[0].dataset.skinId);

    const [first] = services.skinManager.getPresets();
    vi.spyOn(services.skinManager, "getPresets").mockReturnValue([
      { ...first, name: '<img src="x">' },
    ]);
    content.settingsTab.renderSkinsPicker();
    expect($(".skin-swatch-name").textContent).toBe('<img src="x">');
    expect($$("#skins-picker-grid img")).toHaveLength(0);
  });

  it("at level 3 the winter hat can be worn and the headphones wait for level 4", () => {
    const { $, services } = startContent();
    const worn: string[] = [];
    services.eventBus.on("pet:accessory-changed", (id) => worn.push(id));
    services.gamificationManager.addXP(400, "test");
    const card = (id: string) => $(`[data-acc-id="${id}"]`);
    const status = (id: string) => card(id).querySelector(".wardrobe-item-status")!.textContent;
    expect(card("headphones").classList.contains("locked")).toBe(true);
    expect(status("headphones")).toBe("Unlocks at Lvl 4");
    expect(status("winter_hat")).toBe("Equip");
    click(card("headphones"));
    expect(worn).toEqual([]);
    click(card("winter_hat"));
    expect(worn).toEqual(["winter_hat"]);
    expect(card("winter_hat").classList.contains("equipped")).toBe(true);
    expect(status("winter_hat")).toBe("Equipped");

    services.gamificationManager.addXP(500, "test");
    expect(card("headphones").classList.contains("locked")).toBe(false);
  });
});

describe("the language", () => {
  it("relabels the tab at once, wardrobe included, and is kept", () => {
    const { $ } = startContent();
    choose($<HTMLSelectElement>("#setting-language"), "tr");
    expect(localStorage.getItem("pelko_ui_language")).toBe("tr");
    expect($("#lbl-setting-lang").textContent).toBe("Dil");
    expect($("#tab-btn-settings").textContent).toBe("Ayarlar");
    expect($('[data-acc-id="none"] .wardrobe-item-status').textContent).toBe("Takılı");
  });
});
