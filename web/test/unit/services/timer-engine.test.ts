import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { BusEvents } from "../../../src/bus/bus-events";
import { EventBus } from "../../../src/bus/event-bus";
import { SettingsStore } from "../../../src/settings/settings";
import { TimerEngine, type TimerPhase } from "../../../src/services/timer-engine";

// Mon 2026-03-16 09:00 local (Europe/Berlin, the unit tests' zone).
const MONDAY_9AM = new Date(2026, 2, 16, 9, 0, 0).getTime();

let engines: TimerEngine[] = [];

/** A started engine over `storage`, with its bus, chime and phase ends recorded. */
function makeEngine(storage: Storage | null = localStorage) {
  const bus = new EventBus<BusEvents>();
  const chime = { playChime: vi.fn() };
  const engine = new TimerEngine(bus, new SettingsStore(storage), chime);
  engine.start();
  engines.push(engine);
  const phaseEnds: [TimerPhase, TimerPhase][] = [];
  engine.setOnPhaseEnd((ended, next) => phaseEnds.push([ended, next]));
  const completed: BusEvents["timer:focus-completed"][] = [];
  bus.on("timer:focus-completed", (p) => completed.push(p));
  return { engine, bus, chime, phaseEnds, completed };
}

/** Moves the wall clock on by `ms` and lets the engine see it. */
function advance(engine: TimerEngine, ms: number) {
  vi.advanceTimersByTime(ms);
  engine.tick();
}

const history = () => JSON.parse(localStorage.getItem("pelko_focus_history") ?? "[]");
const snapshot = () => JSON.parse(localStorage.getItem("pelko_active_timer") ?? "null");

beforeEach(() => {
  localStorage.clear();
  vi.useFakeTimers({ now: MONDAY_9AM });
});

afterEach(() => {
  for (const engine of engines) engine.dispose();
  engines = [];
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("readings", () => {
  // setup, then: formatted time, remaining seconds, progress.
  it.each<[string, (e: TimerEngine) => void, string, number, number]>([
    ["idle at start", () => {}, "00:00", 0, 0],
    ["a countdown of 0 s runs for one second", (e) => e.startCountdown(0), "00:01", 1, 0],
    [
      "paused with 12 min 34 s left",
      (e) => {
        e.startCountdown(1000);
        vi.advanceTimersByTime(246_000);
        e.pause();
        vi.advanceTimersByTime(60_000);
      },
      "12:34",
      754,
      0.246,
    ],
    ["3600 s", (e) => e.startCountdown(3600), "60:00", 3600, 0],
    ["59 s", (e) => e.startCountdown(59), "00:59", 59, 0],
    [
      "100 s with 25 s left",
      (e) => {
        e.startCountdown(100);
        vi.advanceTimersByTime(75_000);
      },
      "00:25",
      25,
      0.75,
    ],
    [
      "part of a second left counts as a whole one",
      (e) => {
        e.startCountdown(10);
        vi.advanceTimersByTime(8_001);
      },
      "00:02",
      2,
      0.8,
    ],
    [
      "a stopwatch counts whole seconds up, across a pause",
      (e) => {
        e.startStopwatch();
        vi.advanceTimersByTime(61_999);
        e.pause();
        vi.advanceTimersByTime(5_000);
        e.resume();
        vi.advanceTimersByTime(2_500);
      },
      "01:03",
      63,
      1,
    ],
  ])("%s", (_name, setup, formatted, remaining, progress) => {
    const { engine } = makeEngine();
    setup(engine);
    expect(engine.getFormattedTime()).toBe(formatted);
    expect(engine.getRemainingSec()).toBe(remaining);
    expect(engine.getProgressPercent()).toBeCloseTo(progress, 6);
  });

  it("a countdown of 0 s ends one second later; a paused one ends 754 s after resuming", () => {
    const { engine } = makeEngine();
    engine.startCountdown(0);
    advance(engine, 999);
    expect(engine.getState()).toBe("running");
    advance(engine, 1);
    expect(engine.getState()).toBe("finished");
    expect(engine.getProgressPercent()).toBe(1);

    engine.startCountdown(1000);
    vi.advanceTimersByTime(246_000);
    engine.pause();
    vi.advanceTimersByTime(3_600_000);
    engine.resume();
    advance(engine, 753_999);
    expect(engine.getState()).toBe("running");
    advance(engine, 1);
    expect(engine.getState()).toBe("finished");
  });

  it("a timer paused with nothing left ends one second after resuming", () => {
    const { engine } = makeEngine();
    engine.startCountdown(5);
    vi.advanceTimersByTime(5_000);
    engine.pause();
    expect(engine.getRemainingSec()).toBe(0);
    engine.resume();
    advance(engine, 999);
    expect(engine.getState()).toBe("running");
    advance(engine, 1);
    expect(engine.getState()).toBe("finished");
  });
});

describe("a countdown that ends", () => {
  it("chimes, records, calls the phase end before listeners, and says when it finished", () => {
    const { engine, chime, phaseEnds } = makeEngine();
    const seen: string[] = [];
    engine.subscribe(() => seen.push(`${engine.getState()} after ${phaseEnds.length} ends`));
    engine.startCountdown(90, "Write");
    seen.length = 0;
    // The tick comes late (the page was busy): the finished-at text is the real end.
    advance(engine, 150_000);
    expect(engine.getState()).toBe("finished");
    expect(chime.playChime).toHaveBeenCalledTimes(1);
    expect(phaseEnds).toEqual([["focus", "focus"]]);
    expect(seen).toEqual(["finished after 1 ends"]);
    expect(engine.getFinishedAtString()).toBe("Timer finished at 09:01");
    expect(history()).toEqual([
      {
        id: `focus-${MONDAY_9AM + 150_000}`,
        timestamp: MONDAY_9AM + 150_000,
        durationSec: 90,
        label: "Write",
        phase: "focus",
      },
    ]);
    expect(snapshot()).toMatchObject({
      state: "finished",
      finishedAtTimeStr: "Timer finished at 09:01",
    });
  });

  it("addTime on a finished countdown starts a new one; on a running one it moves the end", () => {
    const { engine } = makeEngine();
    engine.startCountdown(60, "Focus", false);
    advance(engine, 60_000);
    engine.addTime(300);
    expect(engine.getState()).toBe("running");
    expect(engine.getMode()).toBe("countdown");
    expect(engine.getLabel()).toBe("Focus");
    expect(engine.isFocusModeEnabled()).toBe(false);
    expect(engine.getTotalDurationSec()).toBe(300);
    expect(engine.getRemainingSec()).toBe(300);

    vi.advanceTimersByTime(100_000);
    engine.addTime(300);
    expect(engine.getTotalDurationSec()).toBe(600);
    expect(engine.getRemainingSec()).toBe(500);
    expect(snapshot().targetEndTime).toBe(MONDAY_9AM + 60_000 + 600_000);
  });

  it("a forced break in a countdown ends without a focus record", () => {
    const { engine, phaseEnds } = makeEngine();
    engine.startCountdown(60);
    engine.forcePhase("long_break");
    expect(engine.getTotalDurationSec()).toBe(900);
    engine.triggerEndNow();
    expect(engine.getState()).toBe("finished");
    expect(phaseEnds).toEqual([["long_break", "focus"]]);
    expect(history()).toEqual([]);
  });
});

describe("a pomodoro cycle", () => {
  it("runs focus and short breaks three times, then a long break; chimes only after focus", () => {
    const { engine, chime, phaseEnds } = makeEngine();
    engine.startPomodoro(undefined, "Book");
    const seen: [TimerPhase, number, number][] = [];
    for (let i = 0; i < 9; i += 1) {
      seen.push([engine.getPhase(), engine.getPomodoroCount(), engine.getTotalDurationSec()]);
      advance(engine, engine.getRemainingSec() * 1000);
    }
    expect(seen).toEqual([
      ["focus", 1, 1500],
      ["short_break", 1, 300],
      ["focus", 2, 1500],
      ["short_break", 2, 300],
      ["focus", 3, 1500],
      ["short_break", 3, 300],
      ["focus", 4, 1500],
      ["long_break", 4, 900],
      ["focus", 5, 1500],
    ]);
    expect(chime.playChime).toHaveBeenCalledTimes(5);
    expect(phaseEnds.slice(0, 3)).toEqual([
      ["focus", "short_break"],
      ["short_break", "focus"],
      ["focus", "short_break"],
    ]);
    expect(phaseEnds[6]).toEqual(["focus", "long_break"]);
    expect(history()).toHaveLength(5);
    expect(engine.getState()).toBe("running");
  });

  it("times the next phase from the moment of advancing and keeps a merged configuration", () => {
    const { engine } = makeEngine();
    engine.startPomodoro({ focusDurationSec: 60, sessionsBeforeLongBreak: 1 });
    advance(engine, 90_000);
    expect(engine.getPhase()).toBe("long_break");
    expect(engine.getRemainingSec()).toBe(900);
    engine.startPomodoro();
    expect(engine.getPomodoroConfig()).toEqual({
      focusDurationSec: 60,
      shortBreakSec: 300,
      longBreakSec: 900,
      sessionsBeforeLongBreak: 1,
    });
  });
});

describe("restore after a reload", () => {
  it.each<[string, (e: TimerEngine) => void, number, Record<string, unknown>]>([
    [
      "a running countdown keeps its end",
      (e) => e.startCountdown(600, "Read"),
      120_000,
      { state: "running", remaining: 480, label: "Read" },
    ],
    [
      "a countdown past its end is finished at the stored end, silently",
      (e) => e.startCountdown(600),
      3_600_000,
      { state: "finished", finishedAt: "Timer finished at 09:10", remaining: 0 },
    ],
    [
      "a pomodoro past its end does not advance",
      (e) => e.startPomodoro(),
      3_600_000,
      { state: "finished", phase: "focus", count: 1 },
    ],
    [
      "a paused countdown keeps its time left",
      (e) => {
        e.startCountdown(600);
        vi.advanceTimersByTime(100_000);
        e.pause();
      },
      3_600_000,
      { state: "paused", remaining: 500 },
    ],
    [
      "a running stopwatch counts the time the page was away",
      (e) => {
        e.startStopwatch("Log");
        vi.advanceTimersByTime(30_000);
        e.pause();
        e.resume();
      },
      60_000,
      { state: "running", remaining: 90, mode: "stopwatch" },
    ],
    [
      "a paused stopwatch keeps its count",
      (e) => {
        e.startStopwatch();
        vi.advanceTimersByTime(42_000);
        e.pause();
      },
      60_000,
      { state: "paused", remaining: 42 },
    ],
  ])("%s", (_name, setup, awayMs, expected) => {
    const first = makeEngine();
    setup(first.engine);
    first.engine.dispose();
    vi.advanceTimersByTime(awayMs);

    const { engine, chime, phaseEnds } = makeEngine();
    const reading: Record<string, unknown> = {
      state: engine.getState(),
      remaining: engine.getRemainingSec(),
      label: engine.getLabel(),
      finishedAt: engine.getFinishedAtString(),
      phase: engine.getPhase(),
      count: engine.getPomodoroCount(),
      mode: engine.getMode(),
    };
    expect(reading).toMatchObject(expected);
    expect(chime.playChime).not.toHaveBeenCalled();
    expect(phaseEnds).toEqual([]);
    expect(history()).toEqual([]);
  });

  it("neither saves nor notifies until the first change", () => {
    const stored = JSON.stringify({
      state: "running",
      mode: "countdown",
      targetEndTime: MONDAY_9AM + 5_000,
      extra: 1,
    });
    localStorage.setItem("pelko_active_timer", stored);
    const { engine } = makeEngine();
    expect(engine.getState()).toBe("running");
    expect(localStorage.getItem("pelko_active_timer")).toBe(stored);
  });

  it.each([
    ["no value", null],
    ["text that is not JSON", "{not json"],
    ["JSON that is not an object", "[1,2]"],
  ])("%s leaves an idle countdown of 1500 s", (_name, text) => {
    if (text !== null) localStorage.setItem("pelko_active_timer", text);
    const { engine } = makeEngine();
    expect([engine.getState(), engine.getMode(), engine.getTotalDurationSec()]).toEqual([
      "idle",
      "countdown",
      1500,
    ]);
  });

  it("a running countdown stored without a usable end is finished now", () => {
    vi.setSystemTime(new Date(2026, 2, 16, 14, 7, 30));
    for (const targetEndTime of [undefined, 0, "soon", null]) {
      localStorage.setItem(
        "pelko_active_timer",
        JSON.stringify({ mode: "countdown", state: "running", targetEndTime }),
      );
      const { engine } = makeEngine();
      expect(engine.getState()).toBe("finished");
      expect(engine.getFinishedAtString()).toBe("Timer finished at 14:07");
      expect(engine.getRemainingSec()).toBe(0);
    }
  });

  it("takes what is stored, with defaults for what is missing or of the wrong kind", () => {
    localStorage.setItem(
      "pelko_active_timer",
      JSON.stringify({
        mode: "lap",
        state: "idle",
        phase: "short_break",
        totalDurationSec: 0,
        label: 7,
        pomodoroCount: 3,
        focusModeEnabled: "no",
        config: { shortBreakSec: 120, longBreakSec: "long" },
      }),
    );
    const { engine } = makeEngine();
    expect([
      engine.getMode(),
      engine.getPhase(),
      engine.getTotalDurationSec(),
      engine.getLabel(),
    ]).toEqual(["countdown", "short_break", 1500, ""]);
    expect(engine.getPomodoroCount()).toBe(3);
    expect(engine.isFocusModeEnabled()).toBe(true);
    expect(engine.getPomodoroConfig()).toEqual({
      focusDurationSec: 1500,
      shortBreakSec: 120,
      longBreakSec: 900,
      sessionsBeforeLongBreak: 4,
    });
  });
});

describe("focus history", () => {
  it("keeps the newest 200 sessions, newest first, leaving out an empty label", () => {
    const { engine } = makeEngine();
    for (let i = 0; i < 201; i += 1) {
      vi.advanceTimersByTime(1_000);
      engine.recordFocusSession(i + 1, i === 200 ? "" : `s${i}`);
    }
    const list = history();
    expect(list).toHaveLength(200);
    expect(list[0]).toEqual({
      id: `focus-${MONDAY_9AM + 201_000}`,
      timestamp: MONDAY_9AM + 201_000,
      durationSec: 201,
      phase: "focus",
    });
    expect(list[199].durationSec).toBe(2);
  });

  it("announces a session after the current work, and not at all when it was not stored", async () => {
    const { engine, completed } = makeEngine();
    engine.recordFocusSession(1500, "Deep work");
    expect(completed).toEqual([]);
    await Promise.resolve();
    expect(completed).toEqual([{ durationSec: 1500, label: "Deep work" }]);

    const refusing = {
      getItem: () => null,
      setItem: () => {
        throw new Error("quota");
      },
      removeItem: () => {},
    } as unknown as Storage;
    const broken = makeEngine(refusing);
    broken.engine.startCountdown(1);
    advance(broken.engine, 1_000);
    expect(broken.engine.getState()).toBe("finished");
    await Promise.resolve();
    expect(broken.completed).toEqual([]);

    localStorage.setItem("pelko_focus_history_enabled", "false");
    engine.recordFocusSession(60);
    await Promise.resolve();
    expect(completed).toHaveLength(1);
    expect(history()).toHaveLength(1);
  });

  it("counts today from local midnight and the week from Monday; Sunday ends the week", () => {
    const { engine } = makeEngine();
    const stamps = [
      new Date(2026, 2, 22, 23, 30).getTime(), // Sunday night
      new Date(2026, 2, 22, 0, 0).getTime(), // Sunday midnight
      new Date(2026, 2, 16, 0, 0).getTime(), // Monday midnight
      new Date(2026, 2, 15, 23, 59).getTime(), // the Sunday before
    ];
    localStorage.setItem(
      "pelko_focus_history",
      JSON.stringify(
        stamps.map((timestamp, i) => ({
          id: `focus-${i}`,
          timestamp,
          durationSec: 60,
          phase: "focus",
        })),
      ),
    );
    vi.setSystemTime(new Date(2026, 2, 22, 23, 45));
    const at = (range: string) => engine.getFocusHistory(range).map((s) => s.id);
    expect(at("today")).toEqual(["focus-0", "focus-1"]);
    expect(at("week")).toEqual(["focus-0", "focus-1", "focus-2"]);
    expect(at("all")).toHaveLength(4);

    localStorage.setItem("pelko_focus_history", "{broken");
    expect(engine.getFocusHistory("all")).toEqual([]);
    engine.recordFocusSession(30);
    expect(history()).toHaveLength(1);
    const notified = vi.fn();
    engine.subscribe(notified);
    engine.deleteFocusHistory();
    expect(localStorage.getItem("pelko_focus_history")).toBeNull();
    expect(notified).toHaveBeenCalledTimes(1);
  });
});

describe("listeners", () => {
  it("a listener that throws is logged and the next one still runs; a removed one is not called", () => {
    const { engine } = makeEngine();
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const calls: string[] = [];
    engine.subscribe(() => calls.push("a"));
    engine.subscribe(() => {
      throw new Error("boom");
    });
    const removeC = engine.subscribe(() => calls.push("c"));
    engine.startCountdown(10);
    removeC();
    engine.pause();
    expect(calls).toEqual(["a", "c", "a"]);
    expect(error).toHaveBeenCalledWith("TimerEngine listener error:", expect.any(Error));
  });

  it("setLabel, setFocusModeEnabled and configurePomodoro save without notifying", () => {
    const { engine } = makeEngine();
    const notified = vi.fn();
    engine.subscribe(notified);
    engine.setLabel("Draft");
    engine.setFocusModeEnabled(false);
    engine.configurePomodoro({ shortBreakSec: 240 });
    expect(notified).not.toHaveBeenCalled();
    expect(snapshot()).toMatchObject({
      label: "Draft",
      focusModeEnabled: false,
      config: { shortBreakSec: 240 },
    });
    expect(Object.keys(snapshot())).toEqual([
      "mode",
      "state",
      "phase",
      "totalDurationSec",
      "targetEndTime",
      "remainingSecWhenPaused",
      "stopwatchElapsedSec",
      "stopwatchStartTime",
      "label",
      "pomodoroCount",
      "focusModeEnabled",
      "config",
    ]);
  });
});

describe("skipping and developer hooks", () => {
  it("skip on a stopwatch records the seconds it counted, and nothing for none", () => {
    const { engine, phaseEnds } = makeEngine();
    engine.startStopwatch("Notes");
    advance(engine, 5_400);
    engine.skipPhase();
    expect(engine.getState()).toBe("finished");
    expect(history().map((s: { durationSec: number }) => s.durationSec)).toEqual([5]);
    expect(phaseEnds).toEqual([["focus", "focus"]]);

    engine.startStopwatch();
    vi.advanceTimersByTime(900);
    engine.skipPhase();
    expect(engine.getState()).toBe("finished");
    expect(history()).toHaveLength(1);
  });

  it("skip on a finished or idle timer does nothing", () => {
    const { engine, chime, phaseEnds } = makeEngine();
    engine.skipPhase();
    engine.startCountdown(60);
    advance(engine, 60_000);
    const notified = vi.fn();
    engine.subscribe(notified);
    engine.skipPhase();
    engine.reset();
    engine.skipPhase();
    expect(chime.playChime).toHaveBeenCalledTimes(1);
    expect(phaseEnds).toHaveLength(1);
    expect(history()).toHaveLength(1);
    expect(notified).toHaveBeenCalledTimes(1);
  });

  it("skip ends a running or paused countdown now, and a pomodoro phase at once", () => {
    const { engine, phaseEnds } = makeEngine();
    engine.startCountdown(3600);
    vi.advanceTimersByTime(60_000);
    engine.skipPhase();
    expect(engine.getFinishedAtString()).toBe("Timer finished at 09:01");

    engine.startCountdown(600);
    engine.pause();
    vi.advanceTimersByTime(60_000);
    engine.skipPhase();
    expect(engine.getFinishedAtString()).toBe("Timer finished at 09:02");

    engine.startPomodoro();
    engine.pause();
    engine.skipPhase();
    expect([engine.getState(), engine.getPhase()]).toEqual(["running", "short_break"]);
    expect(phaseEnds.at(-1)).toEqual(["focus", "short_break"]);
  });

  it("fastForward divides the time left; a factor of 0 or less changes nothing", () => {
    const { engine } = makeEngine();
    engine.startCountdown(600);
    const notified = vi.fn();
    engine.subscribe(notified);
    for (const factor of [0, -10, Number.NaN]) engine.fastForward(factor);
    expect(notified).not.toHaveBeenCalled();
    expect(engine.getRemainingSec()).toBe(600);
    engine.fastForward(10);
    expect(engine.getRemainingSec()).toBe(60);
    engine.pause();
    engine.fastForward(60);
    expect(engine.getRemainingSec()).toBe(60);
  });

  it("triggerEndNow ends a running timer through its tick, and nothing else", () => {
    const { engine, phaseEnds } = makeEngine();
    engine.triggerEndNow();
    expect(engine.getState()).toBe("idle");
    engine.startPomodoro();
    engine.triggerEndNow();
    expect(phaseEnds).toEqual([["focus", "short_break"]]);
  });
});
