import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { openPage, useBrowser } from "./harness.mjs";
import { capturedNotification } from "./records.mjs";
import { scrolledBoxes } from "./scroll.mjs";

const shared = useBrowser();

const islandState = (page) => page.locator(".pelko-island").getAttribute("data-state");

describe("read-outs in a mock host", () => {
  it("a read-out replaces the one on show and dismisses itself after its duration", async () => {
    // The page's timers run only as the test moves its clock on: however slow
    // the machine, the first read-out's 1.5 s are page time.
    const { page, errors } = await openPage(shared.browser.context, shared.server.url, {
      mockHost: true,
      clock: true,
    });
    await page.mouse.move(5, 700);
    // The start-up greeting is a read-out too: it comes, and goes on its own.
    await page.clock.runFor(5000);
    assert.equal(await islandState(page), "idle");

    const push = (name, payload) =>
      page.evaluate(([n, p]) => window.__PELKO__.event.emit(n, p), [name, payload]);
    await push("lock-key-changed", { key: "CAPS", enabled: true });
    await page.clock.runFor(100);
    assert.equal(await islandState(page), "hud");
    assert.equal(await page.locator("#hud-body .hud-key-cap").textContent(), "CAPS");

    await page.clock.runFor(800);
    await push("brightness-changed", { percent: 130 });
    await page.clock.runFor(100);
    assert.equal(await page.locator("#hud-body .hud-key-cap").count(), 0);
    assert.equal(await page.locator("#hud-body .volume-percent-text").textContent(), "100%");
    assert.equal(await islandState(page), "hud");

    // The first read-out's 1.5 s run: a later one replaces the markup, not the timer.
    await page.clock.runFor(400);
    assert.equal(await islandState(page), "hud", "1.4 s after the first read-out");
    await page.clock.runFor(300);
    assert.equal(await islandState(page), "idle", "1.7 s after the first read-out");
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe("the island never scrolls", () => {
  it("stays put through the colour picker, a volume read-out and a card", async () => {
    const { page, errors } = await openPage(shared.browser.context, shared.server.url, {
      mockHost: true,
      clock: true,
    });
    await page.evaluate(() => {
      window.__mockAnswers.pick_cursor_color = "#3A7BD5";
      navigator.clipboard.writeText = async () => {};
    });
    await page.mouse.move(5, 700);
    await page.clock.runFor(5000);
    const steps = [
      ["the colour picker", "hud", ["hotkey-triggered", "color-picker"]],
      ["a volume read-out", "volume", ["volume-changed", { percent: 35, muted: false }]],
      [
        "a card",
        "notification",
        [
          "system-notification-received",
          capturedNotification({ title: "Hello", text: "World", app_name: "Mail" }),
        ],
      ],
    ];
    for (const [what, state, [event, payload]] of steps) {
      await page.evaluate(([n, p]) => window.__PELKO__.event.emit(n, p), [event, payload]);
      await page.clock.runFor(400);
      assert.equal(await islandState(page), state, what);
      assert.deepEqual(await page.evaluate(scrolledBoxes), [], `while ${what} shows`);
      await page.clock.runFor(8000);
      assert.equal(await islandState(page), "idle", `after ${what}`);
      assert.deepEqual(await page.evaluate(scrolledBoxes), [], `after ${what}`);
    }
    assert.deepEqual(errors, []);
    await page.close();
  });
});
