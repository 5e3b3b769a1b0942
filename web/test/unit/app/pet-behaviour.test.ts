import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { PetAnimController } from "../../../src/pet";
import { installFakeHost } from "../fake-host";
import { bootPage, settle, takeDownPages } from "../page-harness";

const XP = { amount: 5, reason: "r", totalXP: 5, level: 1, leveledUp: false };

/** The whole page on fake timers, with every state change of both pets recorded. */
async function page() {
  const host = installFakeHost();
  const p = bootPage();
  await settle();
  const record = (controller: PetAnimController) => {
    const states: string[] = [];
    const setState = controller.setState.bind(controller);
    vi.spyOn(controller, "setState").mockImplementation((name, blend) => {
      states.push(name);
      return setState(name, blend);
    });
    return states;
  };
  const island = record(p.app.islandAnimController);
  const free = record(p.app.freeAnimController);
  const frame = () => p.frames.step(16);
  return { ...p, host, asked: { island, free }, frame };
}

beforeEach(() => {
  localStorage.clear();
  // Only the pets' own decisions are recorded: quiet mode keeps the start-up
  // greeting and the wellness cards off the island, and a morning clock keeps
  // the night-time sleep of the wellness run away.
  localStorage.setItem("pelko_quiet_mode", "true");
  vi.useFakeTimers({
    now: new Date(2026, 2, 3, 10, 0, 0).getTime(),
    toFake: ["Date", "setTimeout", "clearTimeout", "setInterval", "clearInterval"],
  });
  // No random decision gets in the way: the island pet idles for the longest time.
  vi.spyOn(Math, "random").mockReturnValue(0);
});

afterEach(() => {
  takeDownPages();
  vi.restoreAllMocks();
});

describe("pet behaviour on the page", () => {
  it("a sleepy mood and a notification: idle, wake, curious, then the scheduler's alert", async () => {
    const { bus, asked } = await page();
    vi.advanceTimersByTime(630_000);
    expect(asked.island).toEqual(["sleep"]);
    asked.island.length = 0;
    bus.emit("island:notification-appeared", { isFocusMode: false });
    expect(asked.island).toEqual(["idle", "wake", "curious", "alert"]);
    vi.advanceTimersByTime(1800);
    expect(asked.island).toEqual(["idle", "wake", "curious", "alert"]);
  });

  it("in focus mode the scheduler asks for idle instead of alert", async () => {
    const { bus, asked } = await page();
    bus.emit("island:notification-appeared", { isFocusMode: true });
    expect(asked.island).toEqual(["curious", "idle"]);
  });

  it("an experience gain wakes a pet asleep from inactivity; the next frame puts it back", async () => {
    const { bus, asked, frame, app } = await page();
    vi.advanceTimersByTime(36_000);
    frame();
    expect(app.islandAnimController.getStateName()).toBe("sleep");
    asked.island.length = 0;
    bus.emit("gamification:xp-gained", XP);
    expect(asked.island).toEqual(["happy"]);
    frame();
    expect(asked.island).toEqual(["happy", "sleep"]);
  });

  it("only the shown pet decides; both hear typing, and the free pet's first", async () => {
    const { host, asked, frame, app } = await page();
    vi.advanceTimersByTime(36_000);
    frame();
    expect(asked).toEqual({ island: ["sleep"], free: [] });
    host.push("typing-pulse", null);
    expect(asked).toEqual({ island: ["sleep", "typing"], free: ["typing"] });
    expect(app.freeAnimController.getStateName()).toBe("typing");
  });

  it("pointer movement wakes the sleeping pet; music makes both dance", async () => {
    const { bus, asked, frame } = await page();
    vi.advanceTimersByTime(36_000);
    frame();
    window.dispatchEvent(new Event("pointermove"));
    vi.advanceTimersByTime(2200);
    expect(asked.island).toEqual(["sleep", "wake", "idle"]);
    bus.emit("music:ambient-update", { is_playing: true });
    expect(asked.island.at(-1)).toBe("dance");
    expect(asked.free.at(-1)).toBe("dance");
  });

  it("the end of a notification brings the pet back 1.5 s after the island leaves it", async () => {
    const { island, asked } = await page();
    island.notify({ title: "T" });
    expect(asked.island.at(-1)).toBe("alert");
    vi.advanceTimersByTime(6500);
    expect(island.getState()).toBe("idle");
    asked.island.length = 0;
    vi.advanceTimersByTime(1500);
    expect(asked.island).toEqual(["idle"]);
  });
});
