import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { openPage, useBrowser } from "./harness.mjs";

/** Each sized island state with its width and height, CSS px. */
const SIZES = {
  collapsed: [126, 38],
  idle: [194, 44],
  peek: [208, 48],
  docking: [184, 48],
  "empty-pill": [88, 26],
  notification: [376, 58],
  "notification-actions": [376, 114],
  expanded: [408, 472],
  timer: [340, 54],
  music: [356, 58],
  "music-expanded": [384, 184],
  volume: [292, 48],
  hud: [318, 50],
  shelf: [388, 236],
  clipboard: [408, 282],
  memo: [424, 272],
};

const shared = useBrowser();

/** Waits until the pill's box has settled at width x height, centred at the top. */
function settledAt(page, [width, height]) {
  return page.waitForFunction(
    ([w, h]) => {
      const box = document.querySelector(".pelko-island").getBoundingClientRect();
      const centre = box.left + box.width / 2;
      return (
        Math.abs(box.width - w) < 0.5 &&
        Math.abs(box.height - h) < 0.5 &&
        Math.abs(centre - innerWidth / 2) < 1 &&
        Math.abs(box.top - 12) < 0.5
      );
    },
    [width, height],
  );
}

describe("the island in a mock host", () => {
  it("settles at each state's size at the top centre", async () => {
    const { page, errors } = await openPage(shared.browser.context, shared.server.url, {
      mockHost: true,
      afterGreeting: true,
    });
    await page.mouse.move(5, 700);
    for (const [state, size] of Object.entries(SIZES)) {
      await page.evaluate((s) => window.pelko.island.setState(s), state);
      await settledAt(page, size);
      assert.equal(await page.locator(".pelko-island").getAttribute("data-state"), state);
    }
    assert.deepEqual(errors, []);
    await page.close();
  });

  it("peeks while hovered and goes back when the pointer leaves", async () => {
    const { page } = await openPage(shared.browser.context, shared.server.url, {
      mockHost: true,
      afterGreeting: true,
    });
    await page.mouse.move(640, 34);
    await page.waitForFunction(() => window.pelko.island.getState() === "peek");
    await settledAt(page, SIZES.peek);
    await page.mouse.move(640, 500);
    await page.waitForFunction(() => window.pelko.island.getState() === "idle");
    await page.close();
  });

  it("starts a 25-minute countdown from the tray and shows the timer", async () => {
    const { page } = await openPage(shared.browser.context, shared.server.url, {
      mockHost: true,
      afterGreeting: true,
    });
    await page.evaluate(() => window.__PELKO__.event.emit("tray-action", "start-pomodoro"));
    await page.waitForFunction(() => window.pelko.island.getState() === "timer");
    const snapshot = JSON.parse(
      await page.evaluate(() => localStorage.getItem("pelko_active_timer")),
    );
    assert.equal(snapshot.state, "running");
    assert.equal(snapshot.mode, "countdown");
    assert.equal(snapshot.totalDurationSec, 1500);
    assert.equal(snapshot.label, "Pomodoro");
    assert.ok(snapshot.targetEndTime - Date.now() > 1490_000);
    await settledAt(page, SIZES.timer);
    await page.close();
  });

  it("opens the hub on a click, with three tabs that switch", async () => {
    const { page, errors } = await openPage(shared.browser.context, shared.server.url, {
      mockHost: true,
      afterGreeting: true,
    });
    await page.click(".pelko-island");
    await page.waitForFunction(() => window.pelko.island.getState() === "expanded");
    await settledAt(page, SIZES.expanded);
    assert.deepEqual(await page.locator(".hub-tab-btn").allTextContents(), [
      "Pet",
      "Alətlər",
      "Ayarlar",
    ]);
    assert.ok(await page.locator("#subview-hub").isVisible());
    for (const tab of ["tools", "settings", "hub"]) {
      await page.click(`.hub-tab-btn[data-tab="${tab}"]`);
      assert.ok(await page.locator(`#subview-${tab}`).isVisible());
      assert.equal(await page.locator(".expanded-subview:visible").count(), 1);
    }
    // The hub asks the host for the focus so that typing reaches it.
    assert.ok(
      await page.evaluate(() => window.__mockCalls.some((c) => c.cmd === "focus_main_window")),
    );
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => window.pelko.island.getState() === "idle");
    // Closed, it gives the keyboard back.
    assert.ok(
      await page.evaluate(() =>
        window.__mockCalls.some((c) => c.cmd === "release_main_window_focus"),
      ),
    );
    assert.deepEqual(errors, []);
    await page.close();
  });
});
