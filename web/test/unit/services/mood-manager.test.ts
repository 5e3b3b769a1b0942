import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { PageBus } from "../../../src/bus/bus-events";
import { EventBus } from "../../../src/bus/event-bus";
import { MoodManager, stateOfMood } from "../../../src/services/mood-manager";
import { SettingsStore } from "../../../src/settings/settings";

const START = 1_700_000_000_000;
const XP = { amount: 5, reason: "r", totalXP: 5, level: 1, leveledUp: false };

let mood: MoodManager;
let bus: PageBus;
/** Every state the mood asked for, in order. */
let asked: string[];

function start() {
  bus = new EventBus();
  asked = [];
  bus.on("pet:action", (action) => asked.push(action.payload));
  mood = new MoodManager(bus, new SettingsStore(localStorage));
  mood.start();
  return mood;
}

beforeEach(() => {
  localStorage.clear();
  vi.useFakeTimers({ now: START });
});

afterEach(() => {
  mood?.dispose();
  vi.useRealTimers();
});

describe("mood", () => {
  it.each([
    ["calm", "idle"],
    ["cheerful", "happy"],
    ["sleepy", "sleep"],
    ["curious", "curious"],
    ["focused", "headphones-focus"],
    ["worried", "alert"],
    ["proud", "dance"],
    ["grumpy", "idle"],
  ])("%s asks for %s", (name, state) => {
    expect(stateOfMood(name)).toBe(state);
    start().setMood(name, "test");
    expect(mood.getMoodState()).toEqual({ mood: name, reason: "test", updatedAt: START });
    // Asked again even when the mood stays.
    mood.setMood(name, "again");
    expect(asked).toEqual([state, state]);
  });

  it("starts calm, with its reason and the time it was started", () => {
    expect(start().getMoodState()).toEqual({
      mood: "calm",
      reason: "Initialized in calm state",
      updatedAt: START,
    });
  });

  it("two experience gains 10 s apart: one hop, back to idle 3.2 s later", () => {
    start();
    bus.emit("gamification:xp-gained", XP);
    expect(asked).toEqual(["happy"]);
    vi.advanceTimersByTime(3199);
    expect(asked).toEqual(["happy"]);
    vi.advanceTimersByTime(1);
    expect(asked).toEqual(["happy", "idle"]);
    expect(mood.getMoodState().reason).toBe("Returned to calm idle state");
    vi.advanceTimersByTime(10_000 - 3200);
    bus.emit("gamification:xp-gained", XP);
    vi.advanceTimersByTime(5000);
    expect(asked).toEqual(["happy", "idle"]);
    expect(mood.lastActiveTimestamp).toBe(START + 10_000);
    // The cooldown is 25 s from the last hop.
    vi.advanceTimersByTime(10_000);
    mood.triggerHappyHop();
    expect(asked).toEqual(["happy", "idle", "happy"]);
    expect(mood.getMoodState().reason).toBe("Happy reaction");
  });

  it("the hop's return asks for nothing when another mood came in between", () => {
    start();
    mood.triggerHappyHop("Cookie fed");
    bus.emit("island:notification-appeared", { isFocusMode: false });
    vi.advanceTimersByTime(3200);
    expect(asked).toEqual(["happy", "curious"]);
  });

  it("with reactions off no event asks for a state; switching off records calm", () => {
    start();
    mood.setMood("proud", "x");
    asked = [];
    mood.setMoodEnabled(false);
    expect(mood.getMoodState()).toMatchObject({
      mood: "calm",
      reason: "Mood system disabled by user",
    });
    bus.emit("gamification:xp-gained", XP);
    bus.emit("island:notification-appeared", { isFocusMode: false });
    bus.emit("music:ambient-update", { is_playing: true });
    mood.triggerHappyHop();
    vi.advanceTimersByTime(20 * 60_000);
    expect(asked).toEqual([]);
    expect(localStorage.getItem("pelko_mood_enabled")).toBe("false");
    // Forced moods are recorded but still ask for nothing.
    mood.setMood("worried", "Forced via developer panel", true);
    expect(mood.getMoodState().mood).toBe("worried");
    expect(asked).toEqual([]);
  });

  it("ten minutes without music, notifications or experience: sleepy, checked every 30 s", () => {
    start();
    vi.advanceTimersByTime(600_000);
    expect(asked).toEqual([]);
    vi.advanceTimersByTime(30_000);
    expect(asked).toEqual(["sleep"]);
    expect(mood.getMoodState()).toMatchObject({ mood: "sleepy", reason: "Idle for 10+ minutes" });
    vi.advanceTimersByTime(60_000);
    expect(asked).toEqual(["sleep"]);
  });

  it("never sleepy while music plays; the quiet ten minutes start when it stops", () => {
    start();
    bus.emit("music:ambient-update", { is_playing: true });
    vi.advanceTimersByTime(30 * 60_000);
    expect(asked).toEqual(["dance"]);
    bus.emit("music:ambient-update", { is_playing: false });
    expect(asked).toEqual(["dance", "idle"]);
    expect(mood.getMoodState().reason).toBe("Music paused");
    vi.advanceTimersByTime(600_000);
    expect(asked).toEqual(["dance", "idle"]);
    vi.advanceTimersByTime(30_000);
    expect(asked).toEqual(["dance", "idle", "sleep"]);
  });

  it.each([
    ["curious", []],
    ["cheerful", ["idle"]],
    ["sleepy", []],
  ])("music stopping while %s asks for %j", (name, expected) => {
    start().setMood(name, "x");
    asked = [];
    bus.emit("music:ambient-update", { is_playing: false });
    expect(asked).toEqual(expected);
  });

  it("a notification while sleepy: idle, wake, curious; no idle 1.8 s later", () => {
    start();
    vi.advanceTimersByTime(630_000);
    asked = [];
    bus.emit("island:notification-appeared", { isFocusMode: false });
    expect(asked).toEqual(["idle", "wake", "curious"]);
    vi.advanceTimersByTime(1800);
    expect(asked).toEqual(["idle", "wake", "curious"]);
  });

  it("returning from sleepy by itself goes wake, then idle 1.8 s later while still calm", () => {
    start();
    mood.setMood("sleepy", "x");
    asked = [];
    mood.recordActivity();
    expect(asked).toEqual(["idle", "wake"]);
    vi.advanceTimersByTime(1800);
    expect(asked).toEqual(["idle", "wake", "idle"]);
  });

  it.each([
    [null, null, true, false],
    ["false", "true", false, true],
    ["yes", "1", false, false],
    ["true", "false", true, false],
  ])("stored %s / %s read as reactions %s, quiet %s", (enabled, quiet, moodOn, quietOn) => {
    if (enabled !== null) localStorage.setItem("pelko_mood_enabled", enabled);
    if (quiet !== null) localStorage.setItem("pelko_quiet_mode", quiet);
    start();
    expect([mood.isMoodEnabled(), mood.isQuietMode()]).toEqual([moodOn, quietOn]);
  });

  it("the switches are written as true and false", () => {
    start().setQuietMode(true);
    mood.setMoodEnabled(true);
    expect(localStorage.getItem("pelko_quiet_mode")).toBe("true");
    expect(localStorage.getItem("pelko_mood_enabled")).toBe("true");
    mood.setQuietMode(false);
    expect(localStorage.getItem("pelko_quiet_mode")).toBe("false");
  });

  it("taken down, it hears nothing and its timers are gone", () => {
    start().triggerHappyHop();
    mood.dispose();
    bus.emit("gamification:xp-gained", XP);
    vi.advanceTimersByTime(60 * 60_000);
    expect(asked).toEqual(["happy"]);
    expect(vi.getTimerCount()).toBe(0);
  });
});
