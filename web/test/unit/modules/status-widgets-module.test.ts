import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { AppBridge } from "../../../src/bridge/app-bridge";
import type { SystemStatus } from "../../../src/bridge/records";
import type { BusEvents } from "../../../src/bus/bus-events";
import { EventBus } from "../../../src/bus/event-bus";
import type { ActivityItem } from "../../../src/island/activity";
import { ActivityManager } from "../../../src/island/activity-manager";
import type { IslandModuleContext } from "../../../src/modules/island-module";
import {
  defaultStatus,
  LOW_BATTERY_ITEM_ID,
  StatusWidgetsModule,
  type StatusWidgetId,
} from "../../../src/modules/status-widgets-module";
import { SettingsStore } from "../../../src/settings/settings";
import { installFakeHost } from "../fake-host";

let cleanup: (() => void)[] = [];

/** A module polling a fake host whose answer the test sets with `answer`. */
function makeModule({ host = true } = {}) {
  const answers: Record<string, unknown> = {};
  const fake = host ? installFakeHost(answers) : null;
  const bus = new EventBus<BusEvents>();
  const activityManager = new ActivityManager();
  const cards: ActivityItem[] = [];
  const petStates: string[] = [];
  bus.on("pet:action", (a) => petStates.push(a.payload));
  const context: IslandModuleContext = {
    eventBus: bus,
    activityManager,
    requestExpand: () => {},
    requestCollapse: () => {},
    isPelkoInside: () => true,
  };
  const purge = vi.fn();
  const module = new StatusWidgetsModule(new AppBridge(window), new SettingsStore(localStorage), {
    playPurgeSound: purge,
  });
  const realPush = activityManager.push.bind(activityManager);
  vi.spyOn(activityManager, "push").mockImplementation((item) => {
    if (item.id === LOW_BATTERY_ITEM_ID) cards.push(item);
    realPush(item);
  });
  cleanup.push(() => {
    module.stop();
    activityManager.dispose();
  });
  const answer = (patch: Partial<SystemStatus> | null) => {
    answers.get_system_status_info = patch === null ? null : { ...defaultStatus(), ...patch };
  };
  /** Starts the module with its context (which polls) and waits for that poll. */
  const startWithContext = async () => {
    module.start(context);
    await vi.waitFor(() => expect(module.cpuHistory.length).toBe(1));
  };
  return { module, context, cards, petStates, answer, fake, purge, startWithContext };
}

beforeEach(() => localStorage.clear());

afterEach(() => {
  for (const undo of cleanup) undo();
  cleanup = [];
  delete window.__PELKO__;
  vi.restoreAllMocks();
});

describe("the battery rules", () => {
  // Readings on battery, one poll each -> the readings (1-based) that put the card up.
  it.each<[string, [number, boolean][], number[]]>([
    [
      "16 14 13 14 19 21 14: at the first 14, and again after 21 re-armed it",
      [16, 14, 13, 14, 19, 21, 14].map((p) => [p, false]),
      [2, 7],
    ],
    [
      "10 while charging, then unplugged at 10",
      [
        [10, true],
        [10, false],
      ],
      [2],
    ],
    [
      "after a card, plugged in and out again below 20",
      [
        [14, false],
        [14, true],
        [18, true],
        [12, false],
      ],
      [1],
    ],
  ])("%s", async (_name, readings, expected) => {
    const { module, cards, answer, startWithContext } = makeModule();
    answer({ battery_percent: 50 });
    await startWithContext();
    const shownAt: number[] = [];
    for (const [index, [percent, charging]] of readings.entries()) {
      answer({ battery_percent: percent, is_charging: charging });
      const before = cards.length;
      await module.poll();
      if (cards.length > before) shownAt.push(index + 1);
    }
    expect(shownAt).toEqual(expected);
    if (cards.length > 0) {
      expect(cards[0]).toMatchObject({
        type: "normal_notif",
        priority: 50,
        islandState: "notification",
        petState: "alert",
        autoDismissMs: 12000,
        payload: { title: "Battery low", appName: "BATTERY", appIcon: "internal" },
      });
      expect((cards[0].payload as { text: string }).text).toBe(
        `${readings[expected[0] - 1][0]}% remaining. Please connect power.`,
      );
    }
  });

  // Charging flags of successive readings -> "happy" requests of the pet.
  it.each<[string, (boolean | null)[], boolean, number]>([
    ["false then true", [false, true], true, 1],
    ["false, true, true", [false, true, true], true, 1],
    ["null then true (no previous state)", [null, true], true, 0],
    ["false then true without a battery", [false, true], false, 0],
  ])("charging %s", async (_name, flags, hasBattery, happy) => {
    const { module, petStates, answer, startWithContext } = makeModule();
    answer({ has_battery: hasBattery, is_charging: flags[0] });
    await startWithContext();
    for (const flag of flags.slice(1)) {
      answer({ has_battery: hasBattery, is_charging: flag });
      await module.poll();
    }
    expect(petStates.filter((s) => s === "happy")).toHaveLength(happy);
  });

  it("never alerts a machine without a battery", async () => {
    const { module, cards, answer, startWithContext } = makeModule();
    answer({ has_battery: false, battery_percent: 5 });
    await startWithContext();
    await module.poll();
    expect(cards).toEqual([]);
  });

  it("alerts from the developer overrides outside the native host, and no more once stopped", async () => {
    const { module, cards, startWithContext } = makeModule({ host: false });
    await startWithContext();
    expect(cards).toEqual([]);
    module.fakeBatteryPercent = 14;
    module.fakeIsCharging = false;
    await module.poll();
    expect(cards).toHaveLength(1);
    // Cleared overrides stay in the kept reading until an answer replaces it.
    module.fakeBatteryPercent = null;
    module.fakeIsCharging = null;
    await module.poll();
    expect(module.latestStatus.battery_percent).toBe(14);
    module.hasAlertedLowBattery = false;
    module.stop();
    await module.poll();
    expect(cards).toHaveLength(1);
  });
});

describe("the poll", () => {
  it("keeps the last 30 values of each history, oldest first", async () => {
    const { module, answer, startWithContext } = makeModule();
    answer({ cpu_percent: 0, ram_percent: 100, network_down_kbps: 0 });
    await startWithContext();
    for (let i = 1; i <= 30; i += 1) {
      answer({ cpu_percent: i, ram_percent: 100 + i, network_down_kbps: 1000 + i });
      await module.poll();
    }
    const range = (from: number) => Array.from({ length: 30 }, (_, i) => from + i);
    expect(module.cpuHistory).toEqual(range(1));
    expect(module.ramHistory).toEqual(range(101));
    expect(module.netDownHistory).toEqual(range(1001));
  });

  it("keeps the previous reading when the call fails or answers nothing", async () => {
    const { module, answer, fake, startWithContext } = makeModule();
    answer({ cpu_percent: 33 });
    await startWithContext();
    answer(null);
    await module.poll();
    fake!.invoke.mockRejectedValueOnce("Failed to read system status");
    await module.poll();
    expect(module.cpuHistory).toEqual([33, 33, 33]);
    expect(fake!.invoke).toHaveBeenCalledWith("get_system_status_info", {});
  });
});

describe("widget choice", () => {
  // stored enabled list, stored pin, steps -> current widget.
  it.each<[string, string | null, string | null, number, StatusWidgetId]>([
    ["nothing stored", null, null, 0, "clock"],
    ["nothing stored, two steps on", null, null, 2, "system_load"],
    ["nothing stored, one step back wraps", null, null, -1, "network"],
    ["none enabled", "[]", null, 3, "clock"],
    ["unreadable list leaves all five", "{not json", null, 1, "battery"],
    ["fixed order, whatever the stored order", '["network","disk"]', null, 0, "disk"],
    ["unknown ids dropped", '["disk","fan"]', null, 1, "disk"],
    ["pinned and enabled", null, "battery", 3, "battery"],
    ["pinned but not enabled follows the index", '["clock","network"]', "disk", 1, "network"],
    ["an unknown pin counts as none", null, "fan", 0, "clock"],
  ])("%s", (_name, stored, pinned, steps, expected) => {
    if (stored !== null) localStorage.setItem("pelko_enabled_status_widgets", stored);
    if (pinned !== null) localStorage.setItem("pelko_pinned_status_widget", pinned);
    const { module } = makeModule({ host: false });
    for (let i = 0; i < Math.abs(steps); i += 1) {
      if (steps > 0) module.nextWidget();
      else module.prevWidget();
    }
    expect(module.getCurrentWidgetId()).toBe(expected);
  });

  it("stores the pin and the enabled set", () => {
    const { module } = makeModule({ host: false });
    module.setPinnedWidget("disk");
    expect(localStorage.getItem("pelko_pinned_status_widget")).toBe("disk");
    module.setPinnedWidget(null);
    expect(localStorage.getItem("pelko_pinned_status_widget")).toBeNull();
    module.setWidgetEnabled("clock", false);
    module.setWidgetEnabled("clock", true);
    expect(JSON.parse(localStorage.getItem("pelko_enabled_status_widgets")!)).toEqual([
      "battery",
      "system_load",
      "disk",
      "network",
      "clock",
    ]);
  });
});

describe("the views", () => {
  it("steps the compact line on click and wheel, and leaves it untouched while nothing changed", () => {
    const { module } = makeModule({ host: false });
    const el = document.createElement("div");
    const at = new Date(2026, 0, 5, 9, 7);
    module.renderCompact(el, at);
    expect(el.textContent).toBe("09:07");
    el.click();
    expect(el.textContent).toBe("Battery 85%");
    el.dispatchEvent(new WheelEvent("wheel", { deltaY: -1 }));
    el.dispatchEvent(new WheelEvent("wheel", { deltaY: -1 }));
    expect(el.textContent).toBe("↓ 0 KB/s ↑ 0 KB/s");
    const observer = new MutationObserver(() => {});
    observer.observe(el, { subtree: true, childList: true, characterData: true, attributes: true });
    module.renderCompact(el, at);
    expect(observer.takeRecords()).toEqual([]);
    observer.disconnect();
  });

  it("purges memory and pins the current widget from the card; switches widgets in the settings", async () => {
    const { module, fake, purge } = makeModule();
    const card = document.createElement("div");
    module.nextWidget();
    module.renderExpanded(card);
    expect(card.querySelector(".status-card-title")?.textContent).toBe("System Status");
    card.querySelector<HTMLElement>('[data-status-action="purge"]')!.click();
    expect(purge).toHaveBeenCalledOnce();
    expect(fake!.invoke).toHaveBeenCalledWith("purge_memory", {});
    card.querySelector<HTMLElement>('[data-status-action="pin"]')!.click();
    expect(module.isWidgetPinned("battery")).toBe(true);
    expect(card.querySelector('[data-status-action="pin"]')?.textContent).toBe("Unpin");

    const list = document.body.appendChild(document.createElement("div"));
    cleanup.push(() => list.remove());
    module.renderSettings(list);
    const box = list.querySelector<HTMLInputElement>('[data-status-widget="battery"]')!;
    expect(box.checked).toBe(true);
    box.click();
    expect(module.getActiveWidgets()).not.toContain("battery");
  });
});
