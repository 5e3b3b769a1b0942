// A countdown started in the page goes on across a restart of the program.
import assert from "node:assert/strict";
import { test } from "node:test";
import { makeHome, startPelko } from "./lib/pelko.mjs";

/** The stored timer snapshot, once the island shows the timer. */
function runningTimer(pelko) {
  return pelko.waitFor(
    () =>
      window.pelko?.island.getState() === "timer" &&
      document.querySelector(".slot-timer.active .timer-time-display") && {
        snapshot: JSON.parse(localStorage.getItem("pelko_active_timer")),
        shown: document.querySelector(".slot-timer.active .timer-time-display").textContent,
      },
    { what: "the island's timer" },
  );
}

test("a running countdown keeps its end across a restart and counts the time away", async (t) => {
  const home = makeHome(t);
  const first = await startPelko(t, { home });
  await first.waitFor(() => window.pelko !== undefined, { what: "the page" });
  await first.invoke("emit_bus_event", { event: "tray-action", payload: "start-pomodoro" });
  const before = await runningTimer(first);
  assert.equal(before.snapshot.state, "running");
  assert.equal(before.snapshot.label, "Pomodoro");
  const end = before.snapshot.targetEndTime;
  await first.closeWindow();
  await first.quit();

  const second = await startPelko(t, { home });
  const after = await runningTimer(second);
  assert.equal(after.snapshot.state, "running");
  assert.equal(after.snapshot.targetEndTime, end);
  // It counts on towards that same end: what is shown is the time left by the page's own clock.
  const reading = await second.waitFor(
    (end) => {
      const shown = document.querySelector(".slot-timer.active .timer-time-display").textContent;
      const [min, sec] = shown.split(":").map(Number);
      return (
        min * 60 + sec < 1500 && { shownSec: min * 60 + sec, leftSec: (end - Date.now()) / 1000 }
      );
    },
    { what: "the timer counting down" },
    end,
  );
  assert.ok(Math.abs(reading.shownSec - reading.leftSec) <= 2, JSON.stringify(reading));
  assert.deepEqual(await second.run(() => localStorage.getItem("pelko_focus_history")), null);
});
