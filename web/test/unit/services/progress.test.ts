import { describe, expect, it, vi } from "vitest";
import type { BusEvents, PageBus } from "../../../src/bus/bus-events";
import { EventBus } from "../../../src/bus/event-bus";
import { LanguageManager } from "../../../src/i18n/language-manager";
import { DailyProductivity } from "../../../src/services/daily-productivity";
import { GamificationManager } from "../../../src/services/gamification-manager";
import { PetCare } from "../../../src/services/pet-care";
import { todayKey } from "../../../src/services/today-key";
import { WellnessManager } from "../../../src/services/wellness-manager";
import { SettingsStore } from "../../../src/settings/settings";
import { useFixedClock } from "./fixed-clock";

const MIN = 60_000;
const settings = () => new SettingsStore(localStorage);
const stored = (key: string) => JSON.parse(localStorage.getItem(key) ?? "null");
const store = (key: string, value: unknown) => localStorage.setItem(key, JSON.stringify(value));

/** Local wall-clock time in the tests' fixed zone. */
const at = (y: number, m: number, d: number, h = 12, min = 0) => new Date(y, m - 1, d, h, min);

function started<T extends { start(): void }>(service: T): T {
  service.start();
  return service;
}

/** Every bus emission, in order. */
function recordingBus() {
  const bus: PageBus = new EventBus<BusEvents>();
  const seen: [string, unknown][] = [];
  for (const name of [
    "gamification:stats-updated",
    "gamification:xp-gained",
    "pet:action",
    "pet:say",
    "pet:accessory-changed",
  ] as const) {
    bus.on(name, (payload) => seen.push([name, payload]));
  }
  return { bus, seen, names: () => seen.map(([name]) => name) };
}

function gamification(bus: PageBus, lang = "en") {
  const language = started(new LanguageManager(settings()));
  language.setLang(lang);
  return started(new GamificationManager(bus, settings(), language));
}

useFixedClock(at(2024, 3, 7));

describe("todayKey", () => {
  it.each([
    [at(2024, 3, 7, 0, 30), "2024-03-07"],
    [at(2024, 12, 31, 23, 59), "2024-12-31"],
    [at(987, 1, 2), "0987-01-02"],
  ])("reads %s as the local day %s", (date, key) => {
    expect(todayKey(date)).toBe(key);
  });
});

describe("PetCare", () => {
  it.each([
    [{ energy: 7, happiness: 250.4 }, 15, 100],
    [{ energy: 50.5, happiness: 40.4 }, 51, 40],
    [{}, 84, 88],
    // A corrupt record: not a number, or null after a NaN was saved.
    [{ energy: "lots", happiness: null }, 84, 88],
  ])("loads %j as energy %d and happiness %d", (record, energy, happiness) => {
    store("pelko_pet_care_v1", { ...record, lastUpdatedAt: Date.now() });
    expect(started(new PetCare(settings())).getState()).toMatchObject({ energy, happiness });
  });

  it("starts from the defaults when the text is not JSON", () => {
    localStorage.setItem("pelko_pet_care_v1", "{oops");
    const care = started(new PetCare(settings())).getState();
    expect(care).toEqual({
      energy: 84,
      happiness: 88,
      cookiesFed: 0,
      teasGiven: 0,
      lastUpdatedAt: Date.now(),
    });
  });

  it.each([
    [11, 80, 80, false],
    [12, 79, 80, true],
    [26, 78, 79, true],
    [60, 75, 76, true],
    [30 * 24 * 60, 15, 15, true],
  ])("after %d minutes reads energy %d, happiness %d", (minutes, energy, happiness, stepped) => {
    const start = Date.now();
    store("pelko_pet_care_v1", { energy: 80, happiness: 80, lastUpdatedAt: start });
    const care = started(new PetCare(settings()));
    const now = start + minutes * MIN;
    expect(care.applyDecay(now)).toMatchObject({
      energy,
      happiness,
      lastUpdatedAt: stepped ? now : start,
    });
  });

  it("keeps adding up time under 12 minutes and drops the rest after a step", () => {
    const start = Date.now();
    store("pelko_pet_care_v1", { energy: 80, happiness: 80, lastUpdatedAt: start });
    const care = started(new PetCare(settings()));
    care.applyDecay(start + 11 * MIN);
    expect(care.applyDecay(start + 12 * MIN).energy).toBe(79);
    // 11 minutes since that step: nothing.
    expect(care.applyDecay(start + 23 * MIN).energy).toBe(79);
    expect(stored("pelko_pet_care_v1").lastUpdatedAt).toBe(start + 12 * MIN);
  });

  it("decays once at start, then applies care through the clamp", () => {
    store("pelko_pet_care_v1", { energy: 90, happiness: 95, lastUpdatedAt: Date.now() - 24 * MIN });
    const care = started(new PetCare(settings()));
    expect(care.getState()).toMatchObject({ energy: 88, happiness: 94 });
    expect(care.giveTea()).toEqual({ energy: 100, happiness: 100, xpAwarded: 8 });
    expect(care.feedCookie()).toEqual({ energy: 100, happiness: 100, xpAwarded: 8 });
    expect(care.pat()).toEqual({ energy: 100, happiness: 100, xpAwarded: 5 });
    expect(stored("pelko_pet_care_v1")).toMatchObject({ cookiesFed: 1, teasGiven: 1 });
  });

  it("rests 2 energy a tick and keeps decay from building up", () => {
    store("pelko_pet_care_v1", { energy: 20, happiness: 50, lastUpdatedAt: Date.now() });
    const care = started(new PetCare(settings()));
    for (let i = 0; i < 20 * 60; i++) {
      vi.advanceTimersByTime(1000);
      care.restTick();
    }
    expect(care.applyDecay()).toMatchObject({ energy: 100, happiness: 50 });
  });
});

describe("GamificationManager", () => {
  it("levels by the square-root formula", () => {
    const { bus } = recordingBus();
    const g = gamification(bus);
    expect(
      [0, 99, 100, 399, 400, 900, 1600, 2500, 3600, 4900].map((xp) => g.calcLevel(xp)),
    ).toEqual([1, 1, 2, 2, 3, 4, 5, 6, 7, 8]);
    expect([0, 1, 2, 8].map((l) => g.xpForLevel(l))).toEqual([0, 0, 100, 4900]);
    g.addXP(250, "test");
    expect(g.getProgress()).toEqual({
      level: 2,
      totalXP: 250,
      xpInLevel: 150,
      xpNeededForLevel: 300,
      progressPercent: 50,
    });
  });

  it("takes 0 to 400 XP in one award: two unlocks and one level-up message", () => {
    const { bus, seen, names } = recordingBus();
    const g = gamification(bus);
    expect(g.addXP(400, "Big day")).toEqual({
      gained: 400,
      totalXP: 400,
      level: 3,
      leveledUp: true,
    });
    expect(names()).toEqual([
      "gamification:stats-updated",
      "gamification:xp-gained",
      "pet:action",
      "pet:say",
    ]);
    expect(seen[1][1]).toEqual({
      amount: 400,
      reason: "Big day",
      totalXP: 400,
      level: 3,
      leveledUp: true,
    });
    expect(seen[2][1]).toEqual({ type: "state", payload: "happy" });
    expect(seen[3][1]).toEqual({ text: "Congratulations! You reached Level 3!" });
    expect(g.getStats().unlockedAccessories).toEqual([
      "none",
      "glasses",
      "coffee_cup",
      "winter_hat",
    ]);
    expect(stored("pelko_pet_stats")).toMatchObject({ totalXP: 400, level: 3 });
  });

  it.each([0, -5, Number.NaN])("changes and sends nothing for an award of %d", (amount) => {
    const { bus, seen } = recordingBus();
    const g = gamification(bus);
    expect(g.addXP(amount, "none")).toEqual({
      gained: 0,
      totalXP: 0,
      level: 1,
      leveledUp: false,
    });
    expect(seen).toEqual([]);
  });

  it("announces nothing when the record cannot be written", () => {
    const { bus, names } = recordingBus();
    const language = started(new LanguageManager(settings()));
    const g = started(new GamificationManager(bus, new SettingsStore(null), language));
    g.addXP(10, "offline");
    expect(names()).toEqual(["gamification:xp-gained"]);
    expect(g.getStats().totalXP).toBe(10);
  });

  it.each([
    ["2024-03-06", at(2024, 3, 7), 5, 6, 25],
    ["2024-02-29", at(2024, 3, 1, 0, 5), 2, 3, 25],
    ["2023-12-31", at(2024, 1, 1, 0, 5), 9, 10, 25],
    // The day the clocks went forward had 23 hours: 24 hours back from 00:30 is two days back.
    ["2024-03-31", at(2024, 4, 1, 0, 30), 4, 5, 25],
    ["2024-03-05", at(2024, 3, 7), 5, 1, 10],
    ["2023-12-30", at(2024, 1, 1, 0, 5), 9, 1, 10],
  ])(
    "checks in after %s at %s: streak %d becomes %d with %d XP",
    (last, now, before, after, xp) => {
      vi.setSystemTime(now);
      store("pelko_pet_stats", { totalXP: 50, streakDays: before, lastActiveDate: last });
      const { bus, seen } = recordingBus();
      const g = gamification(bus);
      expect(g.getStats()).toMatchObject({
        streakDays: after,
        totalXP: 50 + xp,
        lastActiveDate: todayKey(now),
      });
      const gained = seen.find(([name]) => name === "gamification:xp-gained")![1];
      expect(gained).toMatchObject({
        amount: xp,
        reason: xp === 25 ? "Daily focus streak bonus" : "Daily active check-in",
      });
      expect(stored("pelko_pet_stats").lastActiveDate).toBe(todayKey(now));
    },
  );

  it("gives no check-in on a first start and writes nothing", () => {
    const { bus, seen } = recordingBus();
    const g = gamification(bus);
    expect(g.getStats()).toMatchObject({ totalXP: 0, streakDays: 1, lastActiveDate: "2024-03-07" });
    expect(seen).toEqual([]);
    expect(localStorage.getItem("pelko_pet_stats")).toBeNull();
  });

  it("loads zeros and gaps as defaults and unlocks what the stored level is due", () => {
    store("pelko_pet_stats", {
      totalXP: 1000,
      level: 0,
      streakDays: 0,
      lastActiveDate: "2024-03-07",
      unlockedAccessories: "all",
    });
    const { bus } = recordingBus();
    expect(gamification(bus).getStats()).toEqual({
      totalXP: 1000,
      level: 4,
      pomodorosCompleted: 0,
      focusMinutes: 0,
      streakDays: 1,
      lastActiveDate: "2024-03-07",
      unlockedAccessories: ["none", "glasses", "coffee_cup", "winter_hat", "headphones"],
      equippedAccessory: "none",
    });
  });

  it.each([
    [{ durationSec: 1500, label: "Focus" }, 25, 250],
    [{ durationSec: 20, label: "" }, 1, 10],
    [{ durationSec: 0, label: "" }, 25, 250],
    [{ label: "" }, 25, 250],
    [{ durationSec: 89, label: "" }, 1, 10],
    [{ durationSec: 90, label: "" }, 2, 20],
  ])("counts focus event %j as %d minutes and %d XP", (payload, minutes, xp) => {
    const { bus, seen } = recordingBus();
    const g = gamification(bus);
    bus.emit("timer:focus-completed", payload as BusEvents["timer:focus-completed"]);
    expect(g.getStats()).toMatchObject({
      pomodorosCompleted: 1,
      focusMinutes: minutes,
      totalXP: xp,
    });
    expect(seen.find(([n]) => n === "gamification:xp-gained")![1]).toMatchObject({
      reason: `${minutes} dəqiqəlik Pomodoro tamamlandı`,
    });
  });

  it("counts a chat message as 5 XP", () => {
    const { bus } = recordingBus();
    const g = gamification(bus);
    bus.emit("chat:message-sent", undefined);
    expect(g.getStats().totalXP).toBe(5);
  });

  it("wears only unlocked accessories, and none always", () => {
    const { bus, seen } = recordingBus();
    const g = gamification(bus);
    expect(g.equipAccessory("wizard_hat")).toBe(false);
    expect(seen).toEqual([]);
    expect(g.equipAccessory("glasses")).toBe(true);
    expect(g.equipAccessory("none")).toBe(true);
    expect(seen.filter(([n]) => n === "pet:accessory-changed").map(([, p]) => p)).toEqual([
      "glasses",
      "none",
    ]);
    g.equipAccessory("glasses");
    expect(g.getEquippedAccessory()).toBe("glasses");
    expect(stored("pelko_pet_stats").equippedAccessory).toBe("glasses");
  });
});

describe("WellnessManager", () => {
  it("loads a stored record with its clamps and falls back per field", () => {
    store("pelko_wellness_v1", {
      dateKey: "2024-03-07",
      waterGlasses: -3,
      waterGoal: 50,
      waterIntervalMin: 999,
      hourlyChime: 1,
      petName: "   ",
      starsCaught: Number.NaN,
      todos: Array.from({ length: 12 }, (_, i) => ({ id: `t${i}`, text: `${i}`, done: false })),
    });
    const state = started(new WellnessManager(settings())).getState();
    expect(state).toMatchObject({
      waterGlasses: 0,
      waterGoal: 20,
      waterIntervalMin: 999,
      eyeBreak2020: true,
      hourlyChime: true,
      petName: "Pelko",
      starsCaught: 0,
    });
    expect(state.todos.map((t) => t.id)).toEqual([
      "t0",
      "t1",
      "t2",
      "t3",
      "t4",
      "t5",
      "t6",
      "t7",
      "t8",
      "t9",
    ]);
  });

  it("caps water at 25 a day, still awarding XP, and starts over after midnight", () => {
    vi.setSystemTime(at(2024, 3, 7, 23, 58));
    const wellness = started(new WellnessManager(settings()));
    for (let i = 0; i < 25; i++) wellness.drinkWater();
    expect(wellness.drinkWater()).toEqual({ glasses: 25, goal: 8, xpAwarded: 5 });
    vi.setSystemTime(at(2024, 3, 8, 0, 1));
    wellness.recordStarCaught();
    expect(wellness.getState()).toMatchObject({
      dateKey: "2024-03-08",
      waterGlasses: 0,
      starsCaught: 1,
    });
    expect(stored("pelko_wellness_v1")).toMatchObject({ dateKey: "2024-03-08", waterGlasses: 0 });
  });

  it("resets the count at start when the stored day is over", () => {
    store("pelko_wellness_v1", { dateKey: "2024-03-06", waterGlasses: 6, starsCaught: 3 });
    started(new WellnessManager(settings()));
    expect(stored("pelko_wellness_v1")).toMatchObject({
      dateKey: "2024-03-07",
      waterGlasses: 0,
      starsCaught: 3,
    });
  });

  it("keeps ten to-dos, newest first, and awards completing each time", () => {
    const wellness = started(new WellnessManager(settings()));
    expect(wellness.addTodo("   ")).toBeNull();
    const first = wellness.addTodo(`  ${"x".repeat(90)}  `)!;
    expect(first).toMatchObject({ text: "x".repeat(80), done: false, createdAt: Date.now() });
    expect(first.id).toMatch(new RegExp(`^todo_${Date.now()}_[0-9a-z]{4}$`));
    for (let i = 2; i <= 11; i++) wellness.addTodo(`task ${i}`);
    const todos = wellness.getState().todos;
    expect(todos.map((t) => t.text)).toEqual(
      Array.from({ length: 10 }, (_, i) => `task ${11 - i}`),
    );

    const id = todos[0].id;
    expect(wellness.toggleTodo(id)).toEqual({ done: true, xpAwarded: 10 });
    expect(wellness.toggleTodo(id)).toEqual({ done: false, xpAwarded: 0 });
    expect(wellness.toggleTodo(id)).toEqual({ done: true, xpAwarded: 10 });
    expect(wellness.toggleTodo("nope")).toBeNull();
    wellness.removeTodo(id);
    expect(stored("pelko_wellness_v1").todos).toHaveLength(9);
  });

  it("names the pet within 18 characters and clamps the reminder interval", () => {
    const wellness = started(new WellnessManager(settings()));
    expect(wellness.setPetName("   ")).toBe("Pelko");
    expect(wellness.setPetName(" Abcdefghijklmnopqrstuvwxyz1234 ")).toBe("Abcdefghijklmnopqr");
    expect(wellness.getPetName()).toBe("Abcdefghijklmnopqr");
    wellness.setWaterInterval(200);
    expect(wellness.getState().waterIntervalMin).toBe(180);
    wellness.setWaterInterval(-4.6);
    expect(wellness.getState().waterIntervalMin).toBe(0);
    wellness.setWaterInterval(44.5);
    expect(wellness.getState().waterIntervalMin).toBe(45);
  });
});

describe("DailyProductivity", () => {
  it("counts today's XP and replaces yesterday's record with a zero one after midnight", () => {
    vi.setSystemTime(at(2024, 3, 7, 23, 59));
    const daily = started(new DailyProductivity(settings()));
    daily.recordXP(8);
    daily.recordXP(5);
    expect(daily.getTodayStats()).toEqual({
      date: "2024-03-07",
      messagesSent: 0,
      focusMinutes: 0,
      filesProcessed: 0,
      xpEarned: 13,
    });
    vi.setSystemTime(at(2024, 3, 8, 0, 0));
    expect(daily.getTodayStats()).toMatchObject({ date: "2024-03-08", xpEarned: 0 });
    expect(stored(DailyProductivity.STORAGE_KEY)).toMatchObject({
      date: "2024-03-08",
      xpEarned: 0,
    });
  });

  it("reads today's stored record lazily and ignores another day's", () => {
    store("pelko_daily_productivity", { date: "2024-03-07", xpEarned: 40 });
    expect(started(new DailyProductivity(settings())).getTodayStats().xpEarned).toBe(40);
    store("pelko_daily_productivity", { date: "2024-03-06", xpEarned: 40 });
    expect(started(new DailyProductivity(settings())).getTodayStats().xpEarned).toBe(0);
  });
});
