import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { BehaviorScheduler, PetAnimController, type PetStateName } from "../../../src/pet";

const START = 1_700_000_000_000;

let randoms: number[];
let scheduler: BehaviorScheduler;
let pet: PetAnimController;
/** Every state change the scheduler asked for: [state, blend]. */
let asked: [string, number | undefined][];

function build(free = false, state: PetStateName = "idle") {
  pet = new PetAnimController({ clock: () => Date.now() / 1000 });
  pet.setState(state);
  const setState = pet.setState.bind(pet);
  asked = [];
  vi.spyOn(pet, "setState").mockImplementation((name, blend) => {
    asked.push([name, blend]);
    return setState(name, blend);
  });
  scheduler = new BehaviorScheduler(pet, free, { random: () => randoms.shift() ?? 0 });
  return scheduler;
}

const names = () => asked.map(([name]) => name);

beforeEach(() => {
  vi.useFakeTimers({ now: START });
  randoms = [];
});

afterEach(() => {
  scheduler?.dispose();
  vi.useRealTimers();
});

describe("decisions", () => {
  it.each([
    // table, r, u, state, next decision after (ms)
    [true, 0, 0.5, "idle", 6000],
    [true, 0.3999, 0, "idle", 4000],
    [true, 0.4, 0.5, "walk", 3750],
    [true, 0.7, 0, "curious", 2000],
    [true, 0.85, 0.999, "happy", 1800 + 0.999 * 1500],
    [false, 0.64, 1 / 5, "idle", 6000],
    [false, 0.65, 0, "curious", 2500],
    [false, 0.8499, 0.5, "curious", 3750],
    [false, 0.85, 0.5, "think", 4000],
    [false, 0.99, 0, "think", 3000],
  ])("free %s: r %s, u %s → %s, next after %s ms", (free, r, u, state, delay) => {
    build(free, "wake");
    randoms = [r, u];
    scheduler.makeDecision();
    expect(pet.getStateName()).toBe(state);
    expect(scheduler.nextDecisionTime - Date.now()).toBeCloseTo(delay, 6);
  });

  it("the first decision comes 4 s after construction; the island pet never walks", () => {
    build(false);
    randoms = [0.5, 0, 0.5, 0];
    vi.advanceTimersByTime(3999);
    scheduler.update();
    expect(asked).toEqual([]);
    vi.advanceTimersByTime(1);
    scheduler.update();
    expect(asked).toEqual([["idle", undefined]]);
    expect(scheduler.nextDecisionTime).toBe(START + 4000 + 5000);
  });

  it("tells a sleeping page when it is next due, and never asks for every frame", () => {
    build(false);
    expect(scheduler.secondsUntilDue()).toBeCloseTo(4, 6);
    vi.advanceTimersByTime(3000);
    expect(scheduler.secondsUntilDue()).toBeCloseTo(1, 6);
    // Due, but the pet is asleep and decides nothing: the page polls slowly.
    pet.setState("sleep");
    vi.advanceTimersByTime(5000);
    scheduler.update();
    expect(scheduler.secondsUntilDue()).toBe(0.25);
    scheduler.isNotificationActive = true;
    expect(scheduler.secondsUntilDue()).toBe(Infinity);
  });

  it("a disabled scheduler or one with a notification on show decides nothing", () => {
    build(true);
    vi.advanceTimersByTime(60_000);
    scheduler.setEnabled(false);
    scheduler.update();
    scheduler.setEnabled(true);
    scheduler.isNotificationActive = true;
    scheduler.update();
    expect(asked).toEqual([]);
  });
});

describe("falling asleep", () => {
  it.each([
    ["idle", true],
    ["walk", true],
    ["curious", true],
    ["think", true],
    ["happy", true],
    ["wake", true],
    ["alert", true],
    ["dance", true],
    ["sleep", false],
    ["dragged", false],
    ["headphones-focus", false],
    ["typing", false],
  ] as [PetStateName, boolean][])(
    "a pet in %s after 35 s without activity: sleeps %s",
    (state, sleeps) => {
      build(true, state);
      scheduler.scheduleNextDecision(Infinity);
      vi.advanceTimersByTime(35_000);
      scheduler.update();
      expect(asked).toEqual([]);
      vi.advanceTimersByTime(1);
      scheduler.update();
      expect(asked.some(([name, blend]) => name === "sleep" && blend === 0.6)).toBe(sleeps);
    },
  );

  it.each(["sleep", "dragged", "wake", "headphones-focus", "typing"] as PetStateName[])(
    "no random decision interrupts %s",
    (state) => {
      build(true, state);
      vi.advanceTimersByTime(5000);
      scheduler.update();
      expect(asked).toEqual([]);
    },
  );

  it("pointer movement wakes a sleeping pet and it idles 2.2 s later", () => {
    build(true, "sleep");
    scheduler.notifyUserActivity();
    expect(names()).toEqual(["wake"]);
    scheduler.notifyUserActivity();
    vi.advanceTimersByTime(2200);
    expect(names()).toEqual(["wake", "idle"]);
  });

  it("pointer movement wakes nobody while disabled or while a notification shows", () => {
    build(true, "sleep");
    scheduler.setEnabled(false);
    scheduler.notifyUserActivity();
    scheduler.setEnabled(true);
    scheduler.isNotificationActive = true;
    scheduler.notifyUserActivity();
    expect(asked).toEqual([]);
    expect(scheduler.lastActivityTime).toBe(START);
  });
});

describe("typing", () => {
  it("types along, and idles 1.6 s after the last pulse with the next decision 3 s on", () => {
    build(false);
    scheduler.onTypingPulse();
    vi.advanceTimersByTime(1000);
    scheduler.onTypingPulse();
    expect(asked).toEqual([["typing", 0.15]]);
    vi.advanceTimersByTime(1599);
    expect(asked).toHaveLength(1);
    vi.advanceTimersByTime(1);
    expect(asked).toEqual([
      ["typing", 0.15],
      ["idle", 0.3],
    ]);
    expect(scheduler.nextDecisionTime).toBe(Date.now() + 3000);
  });

  it("with music playing the pet goes back to dancing", () => {
    build(false);
    scheduler.onTypingPulse();
    scheduler.isMusicPlaying = true;
    vi.advanceTimersByTime(1600);
    expect(asked).toEqual([
      ["typing", 0.15],
      ["dance", 0.25],
    ]);
  });

  it("while held it counts as activity but the pet keeps its dragged pose", () => {
    build(true, "dragged");
    vi.advanceTimersByTime(10_000);
    scheduler.onTypingPulse();
    vi.advanceTimersByTime(2000);
    expect(asked).toEqual([]);
    expect(scheduler.lastActivityTime).toBe(START + 10_000);
  });

  it("a pulse during a notification changes nothing, not even the activity time", () => {
    build(false);
    scheduler.onNotificationAppeared();
    asked = [];
    vi.advanceTimersByTime(5000);
    scheduler.onTypingPulse();
    vi.advanceTimersByTime(2000);
    expect(asked).toEqual([]);
    expect(scheduler.lastActivityTime).toBe(START);
  });
});

describe("music", () => {
  it("dances while music plays, keeps happy and alert, idles when it stops", () => {
    build(false);
    scheduler.setMusicPlaying(true);
    expect(asked).toEqual([["dance", 0.25]]);
    vi.advanceTimersByTime(60_000);
    scheduler.update();
    expect(names()).toEqual(["dance"]);
    expect(scheduler.lastActivityTime).toBe(Date.now());
    scheduler.setMusicPlaying(false);
    expect(asked[1]).toEqual(["idle", 0.3]);
    expect(scheduler.nextDecisionTime).toBe(Date.now() + 4000);
  });

  it.each([
    ["happy", []],
    ["alert", []],
    ["dragged", []],
    ["landing", []],
    ["idle", ["dance"]],
  ] as [PetStateName, string[]][])("each frame of music in %s asks for %j", (state, expected) => {
    build(true, state);
    scheduler.isMusicPlaying = true;
    scheduler.update();
    expect(names()).toEqual(expected);
  });

  it("music stopping while the pet is happy, not dancing, asks for nothing", () => {
    build(false);
    scheduler.setMusicPlaying(true);
    pet.setState("happy");
    asked = [];
    scheduler.setMusicPlaying(false);
    expect(asked).toEqual([]);
  });
});

describe("notifications", () => {
  it.each([
    ["sleep", false, "alert", ["sleep", 0.6]],
    ["wake", false, "alert", ["sleep", 0.6]],
    ["curious", false, "alert", ["idle", undefined]],
    ["typing", true, "idle", ["idle", undefined]],
  ] as [PetStateName, boolean, string, [string, number | undefined]][])(
    "from %s (focus %s): %s, and 1.5 s after it ends %j",
    (state, focus, shown, after) => {
      build(true, state);
      scheduler.onNotificationAppeared(focus);
      expect(pet.getStateName()).toBe(shown);
      scheduler.onNotificationDismissed();
      asked = [];
      scheduler.update();
      vi.advanceTimersByTime(1499);
      expect(asked).toEqual([]);
      vi.advanceTimersByTime(1);
      expect(asked).toEqual([after]);
      expect(scheduler.stateBeforeNotification).toBeNull();
    },
  );

  it("with music the return is a dance; a new notification cancels a pending return", () => {
    build(false);
    scheduler.onNotificationAppeared();
    scheduler.onNotificationDismissed();
    vi.advanceTimersByTime(1000);
    scheduler.onNotificationAppeared();
    vi.advanceTimersByTime(5000);
    expect(pet.getStateName()).toBe("alert");
    scheduler.isMusicPlaying = true;
    scheduler.onNotificationDismissed();
    vi.advanceTimersByTime(1500);
    expect(pet.getStateName()).toBe("dance");
  });

  it("taken down, its pending return, typing end and wake never fire", () => {
    build(false, "sleep");
    scheduler.notifyUserActivity();
    scheduler.onTypingPulse();
    scheduler.onNotificationDismissed();
    asked = [];
    scheduler.dispose();
    vi.advanceTimersByTime(10_000);
    expect(asked).toEqual([]);
  });
});
