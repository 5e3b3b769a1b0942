import { describe, expect, it, vi } from "vitest";
import type { ReminderEntry } from "../../../src/bridge/records";
import { presetOf, reminderDueAt } from "../../../src/island/views/tools-tab";
import { click, settle, startContent, type, useIslandContent } from "./drawer-fixture";

useIslandContent();

/** Unix second of a local time on the fixture's day. */
const unixAt = (h: number, m: number, s = 0) =>
  Math.floor(new Date(2026, 2, 16, h, m, s).getTime() / 1000);

function reminder(id: number, dueSec: number, status: ReminderEntry["status"] = "pending") {
  return { id, text: `task ${id}`, due_time: dueSec, status, created_at: 0 };
}

describe("the quick calculator", () => {
  it("shows the result for 2+2, copies 4 and shows the copied label for 1.1 s", async () => {
    const { $, written } = startContent();
    const result = $("#quick-calc-result");
    type($<HTMLInputElement>("#quick-calc-input"), "2+2");
    expect([result.textContent, result.style.display]).toEqual(["= 4", "inline-flex"]);
    click(result);
    await settle();
    expect(written).toEqual(["4"]);
    expect(result.textContent).toBe("Copied");
    click(result);
    await settle();
    expect(written).toEqual(["4", "4"]);
    vi.advanceTimersByTime(1099);
    expect(result.textContent).toBe("Copied");
    vi.advanceTimersByTime(1);
    expect(result.textContent).toBe("= 4");
    type($<HTMLInputElement>("#quick-calc-input"), "hello");
    expect(result.style.display).toBe("none");
  });
});

describe("the focus timer card", () => {
  it.each([
    ["idle", () => {}, "running", 1500, "Pause"],
    ["running", (e: Engine) => e.startCountdown(600, "Read", true), "paused", 600, "Resume"],
    [
      "paused",
      (e: Engine) => {
        e.startCountdown(600, "Read", true);
        e.pause();
      },
      "running",
      600,
      "Pause",
    ],
    [
      "finished",
      (e: Engine) => {
        e.startCountdown(1, "Short", true);
        vi.advanceTimersByTime(1500);
        e.tick();
        expect(e.getState()).toBe("finished");
      },
      "running",
      1500,
      "Pause",
    ],
  ])("start button on a %s timer", (_, prepare, state, remaining, label) => {
    const { services, $ } = startContent();
    const engine = services.timerEngine;
    prepare(engine);
    click($("#btn-focus-timer-toggle-run"));
    expect(engine.getState()).toBe(state);
    expect(engine.getRemainingSec()).toBe(remaining);
    if (remaining === 1500) expect(engine.getLabel()).toBe("Focus");
    expect($("#btn-focus-timer-toggle-run").textContent).toBe(label);
    expect($("#focus-timer-digits").textContent).toBe(remaining === 1500 ? "25:00" : "10:00");
  });

  it("reset goes back to an idle 25:00 and the Start label", () => {
    const { services, $ } = startContent();
    services.timerEngine.startCountdown(90, "x", true);
    click($("#btn-focus-timer-reset"));
    expect(services.timerEngine.getState()).toBe("idle");
    expect($("#focus-timer-digits").textContent).toBe("25:00");
    expect($("#btn-focus-timer-toggle-run").textContent).toBe("Start");
  });

  it.each([
    ["20s", 20, "20s Rest"],
    ["3m", 180, "3m Focus"],
    ["45m", 2700, "45m Focus"],
  ])("the %s chip starts %i s labelled %s", (text, seconds, label) => {
    const { services, $$ } = startContent();
    const chip = $$("#hub-focus-card .pet-hub-chip").find((c) => c.textContent === text)!;
    click(chip);
    expect(services.timerEngine.getRemainingSec()).toBe(seconds);
    expect(services.timerEngine.getLabel()).toBe(label);
    expect(services.timerEngine.isFocusModeEnabled()).toBe(true);
  });

  it("a minute chip without a value counts as 25", () => {
    const chip = document.createElement("button");
    chip.dataset.timerMin = "";
    expect(presetOf(chip)).toEqual({ seconds: 1500, label: "25m Focus" });
  });
});

type Engine = ReturnType<typeof startContent>["services"]["timerEngine"];

describe("focus sounds", () => {
  it("chips put headphones on and off, also while muted, and mark the engine's mode", () => {
    const { services, $ } = startContent();
    const headphones: boolean[] = [];
    services.eventBus.on("pet:ambient-headphones", (on) => headphones.push(on));
    services.soundEngine.setMuted(true);
    click($("#btn-amb-rain"));
    expect(headphones).toEqual([true]);
    expect($("#btn-amb-off").classList.contains("active")).toBe(true);
    expect($("#btn-amb-rain").classList.contains("active")).toBe(false);
    click($("#btn-amb-off"));
    expect(headphones).toEqual([true, false]);
  });

  it("a chip starts its sound at the slider's share of 0.35", () => {
    const { services, $ } = startContent();
    const start = vi.spyOn(services.soundEngine, "startAmbientSound").mockImplementation(() => {});
    $<HTMLInputElement>("#ambient-volume-slider").value = "100";
    click($("#btn-amb-brown"));
    expect(start).toHaveBeenCalledWith("brown-noise", 0.35);
  });
});

describe("to-dos", () => {
  it("adds on Enter, awards XP once when checked, and deletes", () => {
    const { services, $, $$ } = startContent();
    const input = $<HTMLInputElement>("#todo-input");
    input.value = "  ";
    click($("#btn-todo-add"));
    expect($$(".mini-list-row")).toHaveLength(0);
    input.value = "<i>write</i> report";
    input.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter" }));
    expect(input.value).toBe("");
    const text = $("#todo-list .mini-list-text");
    expect([text.textContent, text.querySelector("i")]).toEqual(["<i>write</i> report", null]);

    const check = () => {
      const box = $<HTMLInputElement>("#todo-list .todo-chk");
      box.checked = !box.checked;
      box.dispatchEvent(new Event("change", { bubbles: true }));
    };
    check();
    expect($("#todo-list .mini-list-row").classList.contains("done")).toBe(true);
    expect(services.dailyProductivity.getTodayStats().xpEarned).toBe(10);
    check();
    expect(services.dailyProductivity.getTodayStats().xpEarned).toBe(10);
    click($("#todo-list [data-todo-del]"));
    expect(services.wellnessManager.getState().todos).toEqual([]);
  });

  it("starts with a stored list holding entries it cannot draw, and draws the rest", () => {
    const todo = { id: "todo_1_abcd", text: "water plants", done: true, createdAt: 1 };
    localStorage.setItem(
      "pelko_wellness_v1",
      JSON.stringify({ todos: [null, "x", { id: "todo_2" }, { text: 7 }, todo] }),
    );
    const { services, $$ } = startContent();
    expect(services.wellnessManager.getState().todos).toEqual([todo]);
    expect($$("#todo-list .mini-list-row.done").map((row) => row.textContent?.trim())).toEqual([
      expect.stringContaining("water plants"),
    ]);
  });
});

describe("reminders", () => {
  it("5 minutes at 10:00:30 is due at 10:05:30 and shows 10:05", async () => {
    const due = unixAt(10, 5, 30);
    const answers: Record<string, unknown> = { db_create_reminder: reminder(1, due) };
    const { $, calls } = startContent(answers);
    expect(reminderDueAt(Date.now(), "5")).toBe(due);
    answers.db_list_reminders = [reminder(1, due)];
    $<HTMLInputElement>("#reminder-input").value = "  stretch  ";
    $<HTMLSelectElement>("#reminder-minutes").value = "5";
    click($("#btn-reminder-add"));
    await settle();
    expect(calls("db_create_reminder")).toEqual([{ text: "stretch", dueAt: due }]);
    expect($<HTMLInputElement>("#reminder-input").value).toBe("");
    expect($("#reminder-list .shelf-ext-badge").textContent).toBe("10:05");
  });

  it.each([
    ["", unixAt(10, 15, 30)],
    ["0", unixAt(10, 1, 30)],
    ["60", unixAt(11, 0, 30)],
  ])("minutes %j give %i", (value, due) => {
    expect(reminderDueAt(Date.now(), value)).toBe(due);
  });

  it("lists only the first four pending reminders", async () => {
    const listed = [
      reminder(9, unixAt(9, 0), "triggered"),
      ...[1, 2, 3, 4, 5, 6].map((id) => reminder(id, unixAt(11, id))),
    ];
    const { content, $$ } = startContent({ db_list_reminders: listed });
    await content.toolsTab.loadReminders();
    expect($$("#reminder-list .mini-list-text").map((el) => el.textContent)).toEqual([
      "task 1",
      "task 2",
      "task 3",
      "task 4",
    ]);
  });

  it("a failed creation keeps the text, plays no chirp and still reloads the list", async () => {
    const { services, $, calls } = startContent({
      db_create_reminder: new Error("store is closed"),
    });
    const chirp = vi.spyOn(services.soundEngine, "playCuteChirp");
    await settle();
    const listsBefore = calls("db_list_reminders").length;
    const input = $<HTMLInputElement>("#reminder-input");
    input.value = "water plants";
    input.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter" }));
    await settle();
    expect(calls("db_create_reminder")).toHaveLength(1);
    expect(input.value).toBe("water plants");
    expect(chirp).not.toHaveBeenCalled();
    expect(calls("db_list_reminders").length).toBe(listsBefore + 1);
  });

  it("blank text creates nothing; delete removes by id and reloads", async () => {
    const { $, calls, host } = startContent({ db_list_reminders: [reminder(7, unixAt(11, 0))] });
    $<HTMLInputElement>("#reminder-input").value = "   ";
    click($("#btn-reminder-add"));
    await settle();
    expect(calls("db_create_reminder")).toEqual([]);
    click($("#reminder-list [data-rem-del]"));
    await settle();
    expect(calls("db_delete_reminder")).toEqual([{ id: 7 }]);
    expect(host.invoke.mock.calls.at(-1)![0]).toBe("db_list_reminders");
  });
});

describe("a reminder that fires", () => {
  it("chimes, shows its card for 6.5 s and leaves the list", async () => {
    const entry = reminder(3, unixAt(10, 0));
    const answers: Record<string, unknown> = { db_list_reminders: [entry] };
    const { host, services, content, $$, requested } = startContent(answers);
    const chime = vi.spyOn(services.soundEngine, "playChime");
    await settle();
    // The start-up greeting, a read-out above any card, comes and goes first.
    vi.advanceTimersByTime(5000);
    expect($$("#reminder-list .mini-list-row")).toHaveLength(1);
    answers.db_list_reminders = [{ ...entry, status: "triggered" }];
    host.push("reminder:triggered", entry);
    await settle();
    expect(chime).toHaveBeenCalledTimes(1);
    expect(requested.at(-1)).toBe("notification");
    expect(content.getCurrentNotification()).toMatchObject({ title: "Reminder", text: "task 3" });
    expect($$("#reminder-list .mini-list-row")).toHaveLength(0);
    vi.advanceTimersByTime(6500);
    expect(requested.at(-1)).toBe("idle");
  });
});

describe("drawer buttons", () => {
  it("open the shelf and the clipboard list", () => {
    const { $, requested } = startContent();
    click($("#btn-tools-shelf"));
    click($("#btn-tools-clipboard"));
    expect(requested).toEqual(["shelf", "clipboard"]);
  });
});
