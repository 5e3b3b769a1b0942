import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { BusEvents } from "../../../src/bus/bus-events";
import { EventBus } from "../../../src/bus/event-bus";
import { ActivityManager } from "../../../src/island/activity-manager";
import type { IslandModule, IslandModuleContext } from "../../../src/modules/island-module";
import { IslandModuleManager, tickPeriodMs } from "../../../src/modules/island-module-manager";
import { SettingsStore } from "../../../src/settings/settings";

let managers: IslandModuleManager[] = [];

function makeManager() {
  const bus = new EventBus<BusEvents>();
  const manager = new IslandModuleManager(new SettingsStore(localStorage), window);
  manager.start();
  managers.push(manager);
  const context: IslandModuleContext = {
    eventBus: bus,
    activityManager: new ActivityManager(),
    requestExpand: () => {},
    requestCollapse: () => {},
    isPelkoInside: () => true,
  };
  return { manager, context };
}

/** A module that counts its starts, stops and ticks. */
function fakeModule(id: string, updateRateHz?: number, startError?: Error) {
  const calls = { start: 0, stop: 0, tick: 0 };
  const module: IslandModule = {
    id,
    updateRateHz,
    start: () => {
      calls.start += 1;
      if (startError) throw startError;
    },
    stop: () => {
      calls.stop += 1;
    },
    onTick: () => {
      calls.tick += 1;
    },
  };
  return { module, calls };
}

const stored = () => JSON.parse(localStorage.getItem("pelko_island_modules") ?? "null");

beforeEach(() => {
  localStorage.clear();
  document.documentElement.className = "";
  vi.useFakeTimers();
});

afterEach(() => {
  for (const manager of managers) manager.dispose();
  managers = [];
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("tick periods", () => {
  it.each([
    [10, 250],
    [4, 250],
    [3, 333],
    [1, 1000],
    [0, 1000],
    [undefined, 1000],
    [0.5, 2000],
  ])("%s Hz ticks every %i ms", (rate, period) => {
    expect(tickPeriodMs(rate)).toBe(period);
  });

  it("a started module ticks at its period while the island is visible", () => {
    const { manager, context } = makeManager();
    const fast = fakeModule("fast", 10);
    const slow = fakeModule("slow");
    manager.init(context);
    manager.register(fast.module);
    manager.register(slow.module);
    vi.advanceTimersByTime(1000);
    expect([fast.calls.tick, slow.calls.tick]).toEqual([4, 1]);

    manager.setIslandVisibility(false);
    vi.advanceTimersByTime(5000);
    expect([fast.calls.tick, slow.calls.tick]).toEqual([4, 1]);
    manager.setIslandVisibility(true);
    vi.advanceTimersByTime(1000);
    expect([fast.calls.tick, slow.calls.tick]).toEqual([8, 2]);
  });
});

describe("stored configuration", () => {
  it("the first start stores each module enabled, in registration order from 1", () => {
    const { manager, context } = makeManager();
    manager.init(context);
    manager.register(fakeModule("timer").module);
    manager.register(fakeModule("status").module);
    expect(stored()).toEqual({
      timer: { enabled: true, order: 1 },
      status: { enabled: true, order: 2 },
    });
    expect(manager.getAllModules().map((m) => m.id)).toEqual(["timer", "status"]);
  });

  it("a module stored as disabled is registered but never started or ticked; unknown ids are kept", () => {
    const entries = {
      timer: { enabled: false, order: 1 },
      weather: { enabled: true, order: 7 },
    };
    localStorage.setItem("pelko_island_modules", JSON.stringify(entries));
    const { manager, context } = makeManager();
    const timer = fakeModule("timer");
    manager.register(timer.module);
    manager.init(context);
    vi.advanceTimersByTime(3000);
    expect(timer.calls).toEqual({ start: 0, stop: 0, tick: 0 });
    expect(manager.getModule("timer")).toBe(timer.module);
    expect(stored()).toEqual(entries);

    manager.setOrder(["timer"]);
    expect(stored()).toEqual({
      timer: { enabled: false, order: 0 },
      weather: { enabled: true, order: 7 },
    });
  });

  it("switching a module off stops it and its tick; on starts it again", () => {
    const { manager, context } = makeManager();
    const timer = fakeModule("timer");
    manager.init(context);
    manager.register(timer.module);
    manager.setEnabled("timer", false);
    vi.advanceTimersByTime(3000);
    expect(timer.calls).toEqual({ start: 1, stop: 1, tick: 0 });
    expect(stored().timer.enabled).toBe(false);
    manager.setModuleEnabled("timer", true);
    vi.advanceTimersByTime(1000);
    expect(timer.calls).toEqual({ start: 2, stop: 1, tick: 1 });
  });

  it("unreadable configuration leaves every module enabled", () => {
    localStorage.setItem("pelko_island_modules", "{oops");
    const { manager } = makeManager();
    expect(manager.isEnabled("timer")).toBe(true);
    expect(manager.getConfig("timer")).toEqual({ enabled: true, order: 0 });
  });
});

describe("failures", () => {
  it("a module whose start throws is logged, gets no tick, and the others run", () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const { manager, context } = makeManager();
    const broken = fakeModule("broken", 1, new Error("no"));
    const fine = fakeModule("fine");
    manager.register(broken.module);
    manager.register(fine.module);
    manager.init(context);
    vi.advanceTimersByTime(2000);
    expect(broken.calls.tick).toBe(0);
    expect(fine.calls).toEqual({ start: 1, stop: 0, tick: 2 });
    expect(error).toHaveBeenCalledWith("Failed to start module broken:", expect.any(Error));
    expect(manager.getModule("broken")).toBe(broken.module);
  });
});

describe("reduced motion", () => {
  it.each([
    ["true", true, "on"],
    ["false", false, "off"],
    [null, false, "system"],
  ])("stored %s: class %s, setting %s", (text, on, setting) => {
    if (text !== null) localStorage.setItem("pelko_reduce_motion", text);
    const { manager } = makeManager();
    expect(manager.getReduceMotion()).toBe(on);
    expect(document.documentElement.classList.contains("reduce-motion")).toBe(on);
    expect(manager.getReduceMotionSetting()).toBe(setting);
  });

  it("setReduceMotion stores the choice, or follows the system again", () => {
    const { manager } = makeManager();
    manager.setReduceMotion("on");
    expect(localStorage.getItem("pelko_reduce_motion")).toBe("true");
    expect(document.documentElement.classList.contains("reduce-motion")).toBe(true);
    manager.setReduceMotion(false);
    expect(localStorage.getItem("pelko_reduce_motion")).toBe("false");
    manager.setReduceMotion("system");
    expect(localStorage.getItem("pelko_reduce_motion")).toBeNull();
    expect(manager.getReduceMotion()).toBe(false);
  });
});
