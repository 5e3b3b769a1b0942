import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ActivityItem } from "../../../src/island/activity";
import { ActivityManager } from "../../../src/island/activity-manager";

function item(id: string, type: string, extra: Partial<ActivityItem> = {}): ActivityItem {
  return { id, type, islandState: "hud", ...extra };
}

/** A stack with a recording transition callback. */
function recordingStack() {
  const stack = new ActivityManager();
  const announced: [string, string][] = [];
  stack.setTransitionHandler((active) => announced.push([active.id, active.islandState]));
  return { stack, announced };
}

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

describe("activity stack order", () => {
  it("starts on base_idle and keeps the first of equal priorities; a re-push counts as new", () => {
    const { stack, announced } = recordingStack();
    expect(stack.getCurrent()?.id).toBe("base_idle");
    stack.push(item("a", "normal_notif"));
    stack.push(item("b", "normal_notif"));
    expect(stack.getCurrent()?.id).toBe("a");
    stack.push(item("a", "normal_notif"));
    expect(stack.getCurrent()?.id).toBe("b");
    expect(announced).toEqual([
      ["a", "hud"],
      ["b", "hud"],
    ]);
  });

  it.each([
    ["urgent_notif", "volume_hud", "urgent_notif"],
    ["status_widgets", "running_timer", "running_timer"],
    ["made_up_kind", "status_widgets", "status_widgets"],
  ])("%s against %s: %s leads", (first, second, leader) => {
    const { stack } = recordingStack();
    stack.push(item("first", first));
    stack.push(item("second", second));
    expect(stack.getCurrent()?.type).toBe(leader);
  });

  it("a type outside the table counts 10, so it waits behind the earlier base_idle", () => {
    const { stack } = recordingStack();
    stack.push(item("odd", "made_up_kind"));
    expect(stack.getStack().map((entry) => [entry.id, entry.priority])).toEqual([
      ["base_idle", 10],
      ["odd", 10],
    ]);
    expect(stack.getCurrent()?.id).toBe("base_idle");
  });

  it("an explicit priority beats the type's default", () => {
    const { stack } = recordingStack();
    stack.push(item("loud", "status_widgets", { priority: 99 }));
    stack.push(item("urgent", "urgent_notif"));
    stack.push(item("quiet", "volume_hud", { priority: 1 }));
    expect(stack.getCurrent()?.id).toBe("urgent");
    stack.remove("urgent");
    expect(stack.getCurrent()?.id).toBe("loud");
  });

  it("dismissCurrent never removes base_idle, and removes any other active item", () => {
    const { stack, announced } = recordingStack();
    stack.dismissCurrent();
    expect(stack.getCurrent()?.id).toBe("base_idle");
    expect(announced).toEqual([]);
    stack.push(item("card", "normal_notif"));
    stack.dismissCurrent();
    expect(stack.getCurrent()?.id).toBe("base_idle");
    expect(announced.at(-1)).toEqual(["base_idle", "idle"]);
  });

  it("announces base_idle as the empty pill while the pet is outside and as idle when it is back", () => {
    const { stack, announced } = recordingStack();
    stack.setPelkoOutside(true);
    stack.setPelkoOutside(true);
    stack.setPelkoOutside(false);
    expect(announced).toEqual([
      ["base_idle", "empty-pill"],
      ["base_idle", "idle"],
    ]);
    // Only idle and collapsed items turn into the empty pill.
    stack.setPelkoOutside(true);
    stack.push(item("timer", "running_timer", { islandState: "timer" }));
    expect(stack.getCurrent()?.islandState).toBe("timer");
  });
});

describe("auto-dismiss", () => {
  it("removes the item once its time is up and announces what lies beneath", () => {
    const { stack, announced } = recordingStack();
    stack.push(item("card", "normal_notif", { autoDismissMs: 6500 }));
    vi.advanceTimersByTime(6499);
    expect(stack.getCurrent()?.id).toBe("card");
    vi.advanceTimersByTime(1);
    expect(stack.getCurrent()?.id).toBe("base_idle");
    expect(announced.at(-1)).toEqual(["base_idle", "idle"]);
  });

  it("a re-push of the active item keeps its timer, which then removes the new copy", () => {
    const { stack, announced } = recordingStack();
    stack.push(item("card", "normal_notif", { autoDismissMs: 5000 }));
    vi.advanceTimersByTime(4000);
    stack.push(item("card", "normal_notif", { autoDismissMs: 5000, payload: { title: "new" } }));
    expect(announced).toHaveLength(1);
    vi.advanceTimersByTime(1000);
    expect(stack.getCurrent()?.id).toBe("base_idle");
    // A later push of the same id is announced afresh.
    stack.push(item("card", "normal_notif"));
    expect(announced.at(-1)).toEqual(["card", "hud"]);
  });

  it("a pause keeps what was left, also over a second pause", () => {
    const { stack } = recordingStack();
    stack.push(item("card", "normal_notif", { autoDismissMs: 10_000 }));
    vi.advanceTimersByTime(3000);
    stack.pauseAutoDismiss();
    vi.advanceTimersByTime(60_000);
    stack.resumeAutoDismiss();
    vi.advanceTimersByTime(2000);
    stack.pauseAutoDismiss();
    stack.resumeAutoDismiss();
    // 10 s - 3 s - 2 s = 5 s left, not the 8 s that counting from the full time gives.
    vi.advanceTimersByTime(4999);
    expect(stack.getCurrent()?.id).toBe("card");
    vi.advanceTimersByTime(1);
    expect(stack.getCurrent()?.id).toBe("base_idle");
  });

  it("a pause never leaves less than a second", () => {
    const { stack } = recordingStack();
    stack.push(item("card", "normal_notif", { autoDismissMs: 2000 }));
    vi.advanceTimersByTime(1900);
    stack.pauseAutoDismiss();
    stack.resumeAutoDismiss();
    vi.advanceTimersByTime(999);
    expect(stack.getCurrent()?.id).toBe("card");
    vi.advanceTimersByTime(1);
    expect(stack.getCurrent()?.id).toBe("base_idle");
  });
});

describe("bursts of one group", () => {
  const card = (id: string, group: string) =>
    item(id, "normal_notif", { autoDismissMs: 6500, burstGroup: group });

  it("a thousand cards in a minute drain within a minute of the last; each group's newest is shown", () => {
    const { stack, announced } = recordingStack();
    for (let i = 0; i < 1000; i++) {
      stack.push(card(`chat${i}`, "chat"));
      if (i % 100 === 0) stack.push(card(`mail${i}`, "mail"));
      vi.advanceTimersByTime(60);
    }
    vi.advanceTimersByTime(60_000);
    expect(stack.getCurrent()?.id).toBe("base_idle");
    const shown = announced.map(([id]) => id);
    expect(shown).toContain("chat999");
    expect(shown).toContain("mail900");
    expect(shown.length).toBeLessThan(30);
  });

  it("drops only overdue waiting cards with a newer one of their group; others stay in order", () => {
    const { stack } = recordingStack();
    stack.push(card("a1", "a"));
    stack.push(item("plain", "normal_notif", { autoDismissMs: 6500 }));
    stack.push(card("b1", "b"));
    stack.push(card("a2", "a"));
    vi.advanceTimersByTime(6000);
    stack.push(card("a3", "a"));
    // Nothing has waited longer than its time yet.
    expect(stack.getStack().map((entry) => entry.id)).toEqual([
      "a1",
      "plain",
      "b1",
      "a2",
      "a3",
      "base_idle",
    ]);
    vi.advanceTimersByTime(7100);
    // a1 and plain were shown and went; when plain left, a2 had waited past
    // its time with a3 behind it; b1 is b's newest.
    expect(stack.getStack().map((entry) => entry.id)).toEqual(["b1", "a3", "base_idle"]);
    expect(stack.getCurrent()?.id).toBe("b1");
  });
});

describe("announcing again after start-up", () => {
  it("repeats an item pushed before anyone listened, but never base_idle", () => {
    const stack = new ActivityManager();
    stack.push(item("module_timer_running", "running_timer", { islandState: "timer" }));
    const announced: string[] = [];
    stack.setTransitionHandler((active) => announced.push(active.id));
    stack.reannounceActive();
    stack.remove("module_timer_running");
    stack.reannounceActive();
    expect(announced).toEqual(["module_timer_running", "base_idle"]);
  });
});
