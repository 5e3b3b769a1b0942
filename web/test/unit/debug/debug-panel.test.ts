import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createPageServices, type PageServices } from "../../../src/app/page-services";
import type { BusEventName } from "../../../src/bus/bus-events";
import { DebugPanel, type DebugPanelDelegate } from "../../../src/debug/debug-panel";
import { generatedNotification, sampleNotification } from "../../../src/debug/debug-samples";
import type { Lifecycle } from "../../../src/lifecycle/feature";
import { SettingsStore } from "../../../src/settings/settings";
import { installFakeHost } from "../fake-host";
import { bootPage, settle, takeDownPages } from "../page-harness";

let cleanup: (() => void)[] = [];

const DELEGATE_CALLS: (keyof DebugPanelDelegate)[] = [
  "onSetPetState",
  "onSetIslandState",
  "onNotify",
  "onToggleMode",
  "onToggleHitOverlay",
  "onToggleSlotOverlay",
  "onForceLeaveIsland",
  "onForceEnterIsland",
];

const HEARD: BusEventName[] = [
  "context:set-summary",
  "context:attach-chip",
  "media:simulate-state",
  "pet:say",
  "island:request-state",
];

/**
 * A panel over fresh services; `log` records, in order, each delegate call
 * (name and argument) and each emission of the bus events above.
 */
function makePanel() {
  // The host serves no region capture: the bridge falls back to its window event.
  installFakeHost({ open_region_capture: new Error("Command open_region_capture not found") });
  const settings = new SettingsStore(localStorage);
  const services = createPageServices({ win: window, settings }) as PageServices & Lifecycle;
  services.start();
  const log: [string, unknown?][] = [];
  const delegate = Object.fromEntries(
    DELEGATE_CALLS.map((name) => [
      name,
      (...args: unknown[]) => log.push(args.length ? [name, args[0]] : [name]),
    ]),
  ) as unknown as DebugPanelDelegate;
  for (const name of HEARD) services.eventBus.on(name, (payload) => log.push([name, payload]));
  let clock = 0;
  const panel = new DebugPanel(services, delegate, {
    win: window,
    settings,
    now: () => clock,
  });
  const visibility: boolean[] = [];
  panel.onVisibilityChange = (visible) => visibility.push(visible);
  panel.start();
  document.body.append(panel.el);
  cleanup.push(() => {
    panel.dispose();
    panel.el.remove();
    services.dispose();
  });
  const press = (key: string, mods: KeyboardEventInit = {}) => {
    const event = new KeyboardEvent("keydown", { key, cancelable: true, ...mods });
    window.dispatchEvent(event);
    return event.defaultPrevented;
  };
  const click = (selector: string) => {
    const target = panel.el.querySelector<HTMLElement>(selector);
    if (!target) throw new Error(`no ${selector}`);
    target.click();
  };
  const setClock = (ms: number) => {
    clock = ms;
  };
  return { panel, services, log, visibility, press, click, setClock };
}

beforeEach(() => {
  localStorage.clear();
  document.body.className = "";
  document.body.removeAttribute("style");
});

afterEach(() => {
  for (const undo of cleanup.reverse()) undo();
  cleanup = [];
  takeDownPages();
});

describe("the gate", () => {
  // stored pelko_dev_panel -> whether Ctrl+Shift+D opens the panel.
  it.each<[string | null, boolean]>([
    [null, false],
    ["on", false],
    ["false", false],
    ["TRUE", false],
    [" true", false],
    ["true", true],
  ])("%j opens: %s", (stored, opens) => {
    if (stored !== null) localStorage.setItem("pelko_dev_panel", stored);
    const { panel, press, visibility } = makePanel();
    expect(press("D", { ctrlKey: true, shiftKey: true })).toBe(true);
    expect(panel.isVisible).toBe(opens);
    expect(panel.el.classList.contains("visible")).toBe(opens);
    // A refused opening does not even report its visibility.
    expect(visibility).toEqual(opens ? [true] : []);
  });

  it("opens and closes by key, bus and setting; Escape only closes", () => {
    localStorage.setItem("pelko_dev_panel", "true");
    const { panel, services, press, visibility } = makePanel();
    expect(press("Escape")).toBe(false);
    press("d", { ctrlKey: true, shiftKey: true });
    expect(press("Escape")).toBe(true);
    services.eventBus.emit("debug:toggle", { open: true });
    services.eventBus.emit("debug:toggle", { open: true });
    panel.setDevPanelEnabled(false);
    expect(localStorage.getItem("pelko_dev_panel")).toBe("false");
    services.eventBus.emit("debug:toggle", { open: true });
    expect(visibility).toEqual([true, false, true, true, false]);
    panel.setDevPanelEnabled(true);
    expect(localStorage.getItem("pelko_dev_panel")).toBe("true");
    expect(panel.isVisible).toBe(false);
  });
});

const summary = (text: string) => expect.objectContaining({ summary: text });

describe("the click rules", () => {
  // button -> delegate calls and bus emissions, in order.
  it.each<[string, [string, unknown?][]]>([
    [".debug-close-btn", []],
    [
      '[data-ctx="e1"]',
      [
        ["onSetIslandState", "context"],
        ["context:set-summary", summary("Got 3 lines from VS Code")],
      ],
    ],
    [
      '[data-ctx="e2"]',
      [
        ["onSetIslandState", "context"],
        ["context:set-summary", summary("Got a paragraph in German")],
      ],
    ],
    [
      '[data-ctx="e3"]',
      [
        ["onSetIslandState", "expanded"],
        ["context:attach-chip", expect.objectContaining({ id: "code-test" })],
        ["context:attach-chip", expect.objectContaining({ id: "img-test" })],
      ],
    ],
    ['[data-ctx="e4"]', [["onSetIslandState", "blocked"]]],
    ['[data-ctx="e5"]', [["onSetIslandState", "answer-ready"]]],
    ['[data-ctx="consent"]', [["onSetIslandState", "consent"]]],
    ['[data-cap="open"]', [["open-mock-region-capture"]]],
    [
      '[data-cap="fake-ocr"]',
      [
        ["onSetIslandState", "context"],
        ["context:set-summary", summary("Could not read text clearly from screenshot")],
      ],
    ],
    ['[data-island="peek"]', [["onSetIslandState", "peek"]]],
    ['[data-handoff="leave"]', [["onForceLeaveIsland"]]],
    ['[data-handoff="enter"]', [["onForceEnterIsland"]]],
    ['[data-pet="headphones-focus"]', [["onSetPetState", "headphones-focus"]]],
    ['[data-notif="actions"]', [["onNotify", "actions"]]],
    [
      '[data-media="pause"]',
      [["media:simulate-state", expect.objectContaining({ is_playing: false, has_session: true })]],
    ],
    ['[data-mode="free"]', [["onToggleMode", "free"]]],
    ['[data-diag="hit-overlay"]', [["onToggleHitOverlay"]]],
    ['[data-diag="slot-overlay"]', [["onToggleSlotOverlay"]]],
    ['[data-m6="timer-60x"]', [["pet:say", { text: "Timer fast-forwarded 60x" }]]],
    ['[data-m6="timer-end"]', [["pet:say", { text: "Triggered timer end" }]]],
    ['[data-m6="phase-long"]', [["island:request-state", "timer"]]],
    ['[data-m6="battery-full"]', [["pet:say", { text: "Simulating 100% charging battery" }]]],
    ['[data-m6="cpu-spike"]', [["pet:say", { text: "Simulating 95% CPU spike" }]]],
    ['[data-m6="stress-toggle"]', [["pet:say", { text: "UI Stress Strings Enabled" }]]],
    // Clicks beside the buttons do nothing.
    [".debug-section-title", []],
    [".debug-mood-box", []],
  ])("%s", (selector, expected) => {
    localStorage.setItem("pelko_dev_panel", "true");
    const { panel, log, click, visibility } = makePanel();
    panel.toggle(true);
    const onWindow = () => log.push(["open-mock-region-capture"]);
    window.addEventListener("open-mock-region-capture", onWindow);
    cleanup.push(() => window.removeEventListener("open-mock-region-capture", onWindow));
    click(selector);
    return vi.waitFor(() => {
      expect(log).toEqual(expected);
      expect(visibility).toEqual(selector === ".debug-close-btn" ? [true, false] : [true]);
    });
  });

  // The terminal samples show a shell of this desktop, and say so.
  it.each(['[data-notif="powershell"]', '[data-m6="notif-ps"]'])(
    "%s is a terminal sample",
    (selector) => {
      const { panel } = makePanel();
      const button = panel.el.querySelector(selector)!;
      expect(button.textContent).toBe("Terminal Toast");
      const kind = button.getAttribute(selector.includes("notif=") ? "data-notif" : "data-m6")!;
      const sample = sampleNotification(kind) ?? generatedNotification(kind, 0)?.payload;
      expect(sample).toMatchObject({ appName: "Terminal" });
      expect(JSON.stringify(sample)).not.toMatch(/PowerShell|Windows/);
    },
  );

  it("drives the timer, the status overrides, the mood, the page and the activity stack", async () => {
    const { services, click, panel } = makePanel();
    const { timerEngine, statusWidgetsModule: status, moodManager, activityManager } = services;
    click('[data-m6="phase-short"]');
    expect([timerEngine.getPhase(), timerEngine.getState()]).toEqual(["short_break", "running"]);
    const before = timerEngine.getRemainingSec();
    click('[data-m6="timer-10x"]');
    expect(timerEngine.getRemainingSec()).toBeLessThanOrEqual(Math.ceil(before / 10));

    const tick = vi.spyOn(status, "onTick");
    click('[data-m6="battery-low"]');
    click('[data-m6="cpu-spike"]');
    expect([status.fakeBatteryPercent, status.fakeIsCharging, status.fakeCpuPercent]).toEqual([
      14,
      false,
      95,
    ]);
    click('[data-m6="hw-reset"]');
    expect([status.fakeBatteryPercent, status.fakeIsCharging, status.fakeCpuPercent]).toEqual([
      null,
      null,
      null,
    ]);
    expect(tick).toHaveBeenCalledTimes(3);

    click('[data-forcemood="worried"]');
    expect(moodManager.getMoodState()).toMatchObject({
      mood: "worried",
      reason: "Forced via developer panel",
    });
    await vi.waitFor(() =>
      expect(panel.el.querySelector("#debug-current-mood")?.textContent).toBe("worried"),
    );
    expect(panel.el.querySelector("#debug-mood-reason")?.textContent).toBe(
      "Forced via developer panel",
    );

    click('[data-m6="stress-toggle"]');
    click('[data-m6="stress-toggle"]');
    expect(document.body.classList.contains("ui-stress-mode")).toBe(false);

    click('[data-m6="notif-telegram"]');
    expect(activityManager.getCurrent()).toMatchObject({
      id: expect.stringMatching(/^notif_tg_\d+$/),
      type: "normal_notif",
      islandState: "notification",
      petState: "alert",
      autoDismissMs: 7000,
      payload: { appName: "Telegram", appIcon: "telegram" },
    });
  });
});

describe("the frame-rate badge", () => {
  // frame steps (ms) -> badge text afterwards.
  it.each<[string, number[], string]>([
    ["before any measurement", [], "60 FPS (16.6ms)"],
    ["under half a second of frames", Array(20).fill(16), "60 FPS (16.6ms)"],
    ["60 frames a second", Array(31).fill(1000 / 60), "60 FPS (16.7ms)"],
    ["30 frames a second", Array(16).fill(1000 / 30), "30 FPS (33.3ms)"],
    // The loop slept while nothing moved: only frames that ran count.
    ["one frame after two idle seconds", [2000], "1 FPS (50.0ms)"],
  ])("%s", (_name, steps, text) => {
    const { panel, setClock } = makePanel();
    let clock = 0;
    for (const step of steps) {
      clock += step;
      setClock(clock);
      panel.recordFrame(Math.min(0.05, step / 1000));
    }
    expect(panel.fpsBadgeEl.textContent).toBe(text);
  });
});

describe("the panel in the page", () => {
  it("toggles once per global hot key, takes the mouse while open, and closes when the setting goes off", async () => {
    localStorage.setItem("pelko_dev_panel", "true");
    const host = installFakeHost();
    const { app, bus } = bootPage();
    await settle();
    const register = vi.spyOn(app.hitTester, "register");
    const unregister = vi.spyOn(app.hitTester, "unregister");
    const panel = app.debugPanel;
    expect(panel.el.parentElement).toBe(document.body);

    host.push("hotkey-triggered", "toggle-debug");
    expect(panel.isVisible).toBe(true);
    expect(register).toHaveBeenCalledWith(panel.el);
    expect(host.invoke).toHaveBeenCalledWith("focus_main_window", { releaseOnEscape: true });
    host.push("hotkey-triggered", "toggle-mode");
    expect(panel.isVisible).toBe(true);
    host.push("hotkey-triggered", "toggle-debug");
    expect(panel.isVisible).toBe(false);
    expect(unregister).toHaveBeenCalledWith(panel.el);

    host.push("hotkey-triggered", "toggle-debug");
    unregister.mockClear();
    bus.emit("settings:dev-panel-changed", false);
    expect(panel.isVisible).toBe(false);
    expect(unregister).toHaveBeenCalledWith(panel.el);
    host.push("hotkey-triggered", "toggle-debug");
    expect(panel.isVisible).toBe(false);
  });

  it("closes on Escape before the pet is called home, and leaves the frame loop asleep", async () => {
    localStorage.setItem("pelko_dev_panel", "true");
    installFakeHost();
    const { app, frames } = bootPage();
    await settle();
    const order: string[] = [];
    app.debugPanel.onVisibilityChange = (visible) => order.push(`panel ${visible}`);
    app.setMode("free");
    frames.run(3000);
    expect(app.petLocation).toBe("free");
    app.debugPanel.toggle(true);
    const enter = vi.spyOn(app.roamingPet, "enterIslandDirectly");
    enter.mockImplementation(() => void order.push("pet home"));
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" }));
    expect(order).toEqual(["panel true", "panel false", "pet home"]);

    enter.mockRestore();
    app.setMode("island");
    app.pausePetMotion(true);
    frames.run(3000);
    app.debugPanel.toggle(true);
    frames.run(1000);
    const badge = app.debugPanel.fpsBadgeEl.textContent;
    frames.run(5000);
    // Nothing moves: no frame runs, so the badge is not written either.
    expect(frames.pending()).toBe(0);
    expect(app.debugPanel.fpsBadgeEl.textContent).toBe(badge);
  });
});
