import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { BusEvents } from "../../../src/bus/bus-events";
import { EventBus } from "../../../src/bus/event-bus";
import type { ActivityItem } from "../../../src/island/activity";
import { ActivityManager } from "../../../src/island/activity-manager";
import type { IslandModuleContext } from "../../../src/modules/island-module";
import { CARD_ITEM_ID, RUNNING_ITEM_ID, TimerModule } from "../../../src/modules/timer-module";
import { SettingsStore } from "../../../src/settings/settings";
import { TimerEngine } from "../../../src/services/timer-engine";

const T0 = new Date(2026, 2, 16, 9, 0, 0).getTime();

let cleanup: (() => void)[] = [];

function makeModule({ started = true } = {}) {
  const bus = new EventBus<BusEvents>();
  const engine = new TimerEngine(bus, new SettingsStore(localStorage), { playChime: () => {} });
  engine.start();
  const activityManager = new ActivityManager();
  const announced: ActivityItem[] = [];
  activityManager.setTransitionHandler((item) => announced.push(item));
  const petStates: string[] = [];
  bus.on("pet:action", (a) => petStates.push(a.payload));
  const requestExpand = vi.fn();
  const context: IslandModuleContext = {
    eventBus: bus,
    activityManager,
    requestExpand,
    requestCollapse: () => {},
    isPelkoInside: () => true,
  };
  const module = new TimerModule(engine);
  if (started) module.start(context);
  cleanup.push(() => {
    module.stop();
    engine.dispose();
    activityManager.dispose();
  });
  const item = (id: string) => activityManager.getStack().find((i) => i.id === id);
  const top = () => activityManager.getCurrent();
  return { bus, engine, activityManager, module, announced, petStates, requestExpand, item, top };
}

beforeEach(() => {
  localStorage.clear();
  vi.useFakeTimers({ now: T0 });
});

afterEach(() => {
  for (const undo of cleanup) undo();
  cleanup = [];
  vi.useRealTimers();
});

describe("the running-timer item", () => {
  // engine setup -> item payload and pet state, or no item.
  it.each<[string, (e: TimerEngine) => void, Record<string, unknown> | null, string | null]>([
    ["idle", () => {}, null, null],
    [
      "a running focus countdown",
      (e) => e.startCountdown(90),
      { remaining: 90, formatted: "01:30", phase: "focus" },
      "headphones-focus",
    ],
    [
      "a paused one",
      (e) => {
        e.startCountdown(90);
        vi.advanceTimersByTime(30_000);
        e.pause();
      },
      { remaining: 60, formatted: "01:00", phase: "focus" },
      "headphones-focus",
    ],
    [
      "a break of the cycle",
      (e) => {
        e.startPomodoro();
        e.skipPhase();
      },
      { remaining: 300, formatted: "05:00", phase: "short_break" },
      "happy",
    ],
    [
      "a finished countdown",
      (e) => {
        e.startCountdown(5);
        vi.advanceTimersByTime(5_000);
        e.tick();
      },
      null,
      null,
    ],
  ])("%s", (_name, setup, payload, petState) => {
    const { engine, item, petStates } = makeModule();
    setup(engine);
    const running = item(RUNNING_ITEM_ID);
    if (payload === null) {
      expect(running).toBeUndefined();
      return;
    }
    expect(running).toEqual({
      id: RUNNING_ITEM_ID,
      type: "running_timer",
      priority: 40,
      islandState: "timer",
      petState,
      payload,
    });
    expect(petStates.at(-1)).toBe(petState);
  });

  it("a timer restored as running has its item from the start, and the pet hears every tick", () => {
    const first = makeModule({ started: false });
    first.engine.startCountdown(600);
    first.engine.dispose();
    const { bus, module, item, petStates, activityManager } = makeModule({ started: false });
    expect(item(RUNNING_ITEM_ID)).toBeUndefined();
    module.start({
      eventBus: bus,
      activityManager,
      requestExpand: () => {},
      requestCollapse: () => {},
      isPelkoInside: () => true,
    });
    expect(item(RUNNING_ITEM_ID)).toBeDefined();
    module.onTick();
    module.onTick();
    expect(petStates).toEqual(["headphones-focus", "headphones-focus", "headphones-focus"]);
    module.stop();
    expect(item(RUNNING_ITEM_ID)).toBeUndefined();
  });

  it("does nothing before it has a context", () => {
    const { engine, item, announced } = makeModule({ started: false });
    engine.startCountdown(1);
    vi.advanceTimersByTime(1_000);
    engine.tick();
    expect(item(RUNNING_ITEM_ID)).toBeUndefined();
    expect(announced).toEqual([]);
  });
});

describe("phase-end cards", () => {
  const FOCUS_CARD = {
    petState: "happy",
    payload: {
      title: "Focus session complete!",
      text: "Time for a short break. Stretch and relax.",
      appName: "PELKO",
      appIcon: "internal",
      actions: [
        { id: "start_break", label: "Start break", primary: true },
        { id: "add_5", label: "+5 min" },
        { id: "skip", label: "Skip" },
      ],
    },
  };
  const BREAK_CARD = {
    petState: "alert",
    payload: {
      title: "Break finished!",
      text: "Ready to focus again?",
      appName: "PELKO",
      appIcon: "internal",
      actions: [
        { id: "start_focus", label: "Start focus", primary: true },
        { id: "add_5", label: "+5 min" },
        { id: "skip", label: "Skip" },
      ],
    },
  };

  it.each<[string, (e: TimerEngine) => void, typeof FOCUS_CARD, string | null]>([
    ["a countdown", (e) => e.startCountdown(60), FOCUS_CARD, null],
    ["a focus phase", (e) => e.startPomodoro(), FOCUS_CARD, "short_break"],
    [
      "a break",
      (e) => {
        e.startPomodoro();
        e.skipPhase();
      },
      BREAK_CARD,
      "focus",
    ],
  ])("after %s", (_name, setup, card, runningPhase) => {
    const { engine, top, item } = makeModule();
    setup(engine);
    engine.triggerEndNow();
    expect(top()).toEqual({
      id: CARD_ITEM_ID,
      type: "normal_notif",
      priority: 50,
      islandState: "notification-actions",
      autoDismissMs: 15000,
      ...card,
    });
    expect((item(RUNNING_ITEM_ID)?.payload as { phase?: string })?.phase ?? null).toBe(
      runningPhase,
    );
  });

  it("leaves after 15 s: a countdown's card to what lies below, a cycle's to the timer", () => {
    const { engine, top } = makeModule();
    engine.startCountdown(60);
    engine.triggerEndNow();
    vi.advanceTimersByTime(14_999);
    expect(top()?.id).toBe(CARD_ITEM_ID);
    vi.advanceTimersByTime(1);
    expect(top()?.id).toBe("base_idle");

    engine.startPomodoro();
    engine.triggerEndNow();
    vi.advanceTimersByTime(15_000);
    expect(top()).toMatchObject({ id: RUNNING_ITEM_ID, islandState: "timer" });
  });
});

describe("card actions", () => {
  // what ran before the card, the action -> the engine afterwards.
  it.each<[string, (e: TimerEngine) => void, string, Record<string, unknown>]>([
    [
      "+5 min after a countdown",
      (e) => e.startCountdown(60, "Essay"),
      "add_5",
      { state: "running", mode: "countdown", remaining: 300, label: "Essay" },
    ],
    [
      "Start focus after a break",
      (e) => {
        e.startPomodoro(undefined, "Essay", false);
        for (let i = 0; i < 3; i += 1) e.skipPhase();
      },
      "start_focus",
      {
        state: "running",
        mode: "pomodoro",
        phase: "focus",
        count: 1,
        label: "Essay",
        focusMode: true,
      },
    ],
    [
      "Start break after a countdown",
      (e) => e.startCountdown(60, "Essay"),
      "start_break",
      {
        state: "running",
        mode: "countdown",
        phase: "short_break",
        remaining: 300,
        focusMode: false,
      },
    ],
    [
      "Start break inside a cycle",
      (e) => e.startPomodoro(),
      "start_break",
      { state: "running", mode: "pomodoro", phase: "short_break", remaining: 300 },
    ],
    [
      "Skip after a countdown",
      (e) => e.startCountdown(60),
      "skip",
      { state: "finished", mode: "countdown" },
    ],
    [
      "Skip inside a cycle",
      (e) => e.startPomodoro(),
      "skip",
      { state: "running", mode: "pomodoro", phase: "focus", count: 2 },
    ],
  ])("%s", (_name, setup, action, expected) => {
    const { engine, module, item } = makeModule();
    setup(engine);
    engine.triggerEndNow();
    expect(item(CARD_ITEM_ID)).toBeDefined();
    module.handleActionClick(action);
    expect(item(CARD_ITEM_ID)).toBeUndefined();
    expect({
      state: engine.getState(),
      mode: engine.getMode(),
      phase: engine.getPhase(),
      remaining: engine.getRemainingSec(),
      label: engine.getLabel(),
      count: engine.getPomodoroCount(),
      focusMode: engine.isFocusModeEnabled(),
    }).toMatchObject(expected);
  });
});

describe("the compact view", () => {
  const ring = (el: HTMLElement) => el.querySelector(".timer-progress-ring")!;
  const dot = (el: HTMLElement) => el.querySelector<HTMLElement>(".timer-ring-dot")!;

  it("draws the ring a quarter gone at p = 0.25, green in focus, blue in a break, grey when paused", () => {
    const { engine, module } = makeModule();
    const el = document.createElement("div");
    engine.startPomodoro({ focusDurationSec: 100 });
    vi.advanceTimersByTime(25_000);
    module.renderCompact(el, { pelkoInside: true });
    expect(ring(el).getAttribute("stroke-dasharray")).toBe("69.11");
    expect(ring(el).getAttribute("stroke-dashoffset")).toBe("51.83");
    expect(ring(el).getAttribute("stroke")).toBe("#10B981");
    expect(dot(el).style.background).toBe("rgb(16, 185, 129)");
    expect(el.querySelector(".timer-time-display")!.textContent).toBe("01:15");
    expect(el.querySelector(".slot-left-pet-anchor")).not.toBeNull();

    const row = el.firstElementChild;
    engine.skipPhase();
    module.renderCompact(el, { pelkoInside: true });
    expect(el.firstElementChild).toBe(row);
    expect(ring(el).getAttribute("stroke")).toBe("#38BDF8");
    expect(ring(el).getAttribute("stroke-dashoffset")).toBe("69.11");
    engine.pause();
    module.renderCompact(el, { pelkoInside: true });
    expect(dot(el).style.background).toBe("rgb(156, 163, 175)");
  });

  it("leaves out the pet spacer while the pet is outside; a click opens the hub once", () => {
    const { engine, module, requestExpand } = makeModule();
    const el = document.createElement("div");
    el.innerHTML = "<span>placeholder</span>";
    engine.startCountdown(60);
    module.renderCompact(el, { pelkoInside: false });
    expect(el.querySelector(".slot-left-pet-anchor")).toBeNull();
    expect(el.querySelectorAll(".island-timer-compact")).toHaveLength(1);
    module.renderCompact(el, { pelkoInside: true });
    module.renderCompact(el, { pelkoInside: true });
    expect(el.querySelectorAll(".slot-left-pet-anchor")).toHaveLength(1);
    el.click();
    expect(requestExpand).toHaveBeenCalledTimes(1);
  });
});

describe("the full card and settings", () => {
  it("escapes the task label and runs its buttons", () => {
    const { engine, module } = makeModule();
    const el = document.createElement("div");
    engine.setLabel(`<img src=x onerror="alert(1)">`);
    module.renderExpanded(el);
    expect(el.querySelector("img")).toBeNull();
    expect(el.querySelector<HTMLInputElement>(".timer-card-label")!.value).toBe(
      `<img src=x onerror="alert(1)">`,
    );
    el.querySelector<HTMLElement>('[data-timer-preset="15"]')!.click();
    expect([engine.getState(), engine.getRemainingSec()]).toEqual(["running", 900]);
    el.querySelector<HTMLElement>('[data-timer-action="pause"]')!.click();
    expect(engine.getState()).toBe("paused");
    expect(el.querySelector('[data-timer-action="resume"]')).not.toBeNull();
  });

  it("stores a changed length and refuses one out of range; shows and deletes the totals", () => {
    const { engine, module } = makeModule();
    engine.recordFocusSession(1500);
    engine.recordFocusSession(600);
    const el = document.createElement("div");
    module.renderSettings(el);
    expect(el.querySelector(".timer-stat-value")!.textContent).toBe("35m");
    const input = el.querySelector<HTMLInputElement>('[data-timer-setting="shortBreakSec"]')!;
    input.value = "7";
    input.dispatchEvent(new Event("change", { bubbles: true }));
    expect(engine.getPomodoroConfig().shortBreakSec).toBe(420);
    const focus = el.querySelector<HTMLInputElement>('[data-timer-setting="focusDurationSec"]')!;
    focus.value = "0";
    focus.dispatchEvent(new Event("change", { bubbles: true }));
    expect(engine.getPomodoroConfig().focusDurationSec).toBe(1500);
    el.querySelector<HTMLElement>('[data-timer-action="delete-history"]')!.click();
    expect(engine.getFocusHistory("all")).toEqual([]);
    expect(el.querySelector(".timer-stat-value")!.textContent).toBe("0m");
  });
});
