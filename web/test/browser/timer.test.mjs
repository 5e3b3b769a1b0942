import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { installMockHost, isOutsideRequestFailure, useBrowser } from "./harness.mjs";

const shared = useBrowser();

/**
 * Runs the clock past the start-up greeting, a read-out that holds the island
 * for 3 s from 1.7 s after load; whole seconds keep the module's tick phase.
 */
const pastGreeting = (page) => page.clock.runFor(5_000);

/** Opens the page on a page clock that moves only when the test moves it. */
async function openOnClock() {
  const page = await shared.browser.context.newPage();
  const errors = [];
  page.on("console", (msg) => {
    if (msg.type() === "error" && !isOutsideRequestFailure(msg)) errors.push(msg.text());
  });
  page.on("pageerror", (error) => errors.push(String(error)));
  // Paused, so every reading below depends on the page clock alone.
  await page.clock.install({ time: new Date("2026-03-16T09:00:00") });
  await page.clock.pauseAt(new Date("2026-03-16T09:00:01"));
  await page.addInitScript(installMockHost);
  await page.goto(shared.server.url);
  await page.clock.runFor(100);
  await page.waitForFunction(() => window.pelko !== undefined);
  await pastGreeting(page);
  return { page, errors };
}

const islandState = (page) => page.evaluate(() => window.pelko.island.getState());
const shownTime = (page) => page.locator(".slot-timer.active .timer-time-display").textContent();

describe("the timer in a mock host", () => {
  it("starts from the tray, counts down on the island, ends with a card that leaves after 15 s", async () => {
    const { page, errors } = await openOnClock();
    await page.evaluate(() => window.__PELKO__.event.emit("tray-action", "start-pomodoro"));
    await page.clock.runFor(100);
    assert.equal(await islandState(page), "timer");
    assert.equal(await shownTime(page), "25:00");

    // The module ticks each second from page start: the last tick was 2.9 s into the countdown.
    await page.clock.runFor(3_000);
    assert.equal(await shownTime(page), "24:58");
    const ring = page.locator(".slot-timer.active .timer-progress-ring");
    assert.equal(await ring.getAttribute("stroke"), "#10B981");
    assert.ok(Number(await ring.getAttribute("stroke-dashoffset")) < 69.11);

    // To the end: the next module tick sees it and puts the card up.
    await page.clock.fastForward(1_497_000);
    await page.clock.runFor(100);
    assert.equal(await islandState(page), "notification-actions");
    const snapshot = await page.evaluate(() =>
      JSON.parse(localStorage.getItem("pelko_active_timer")),
    );
    assert.equal(snapshot.state, "finished");
    assert.equal(snapshot.finishedAtTimeStr, "Timer finished at 09:25");
    const history = await page.evaluate(() =>
      JSON.parse(localStorage.getItem("pelko_focus_history")),
    );
    assert.deepEqual(
      history.map((s) => [s.durationSec, s.label]),
      [[1500, "Pomodoro"]],
    );

    await page.clock.runFor(14_800);
    assert.equal(await islandState(page), "notification-actions");
    await page.clock.runFor(200);
    assert.equal(await islandState(page), "idle");
    assert.deepEqual(errors, []);
    await page.close();
  });

  it("shows a restored running timer, and no pet spacer while the pet is outside", async () => {
    const { page } = await openOnClock();
    await page.evaluate(() => window.__PELKO__.event.emit("tray-action", "start-pomodoro"));
    await page.clock.runFor(1_000);
    await page.reload();
    await page.clock.runFor(100);
    await page.waitForFunction(() => window.pelko !== undefined);
    await pastGreeting(page);
    assert.equal(await islandState(page), "timer");
    assert.equal(await page.locator(".slot-timer.active .slot-left-pet-anchor").count(), 1);

    await page.evaluate(() => window.pelko.app.setMode("free"));
    await page.clock.runFor(100);
    assert.ok(await page.evaluate(() => document.body.classList.contains("pelko-outside")));
    await page.evaluate(() => window.pelko.island.setState("timer"));
    await page.clock.runFor(1_000);
    assert.equal(await page.locator(".slot-timer.active .slot-left-pet-anchor").count(), 0);
    assert.equal(await page.locator(".slot-timer.active .timer-time-display").count(), 1);
    await page.close();
  });
});
