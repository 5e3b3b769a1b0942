import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { describe, it } from "node:test";
import { openPage, useBrowser } from "./harness.mjs";

const shared = useBrowser();

/** Where a run leaves its picture of the open panel, to be looked at by eye. */
const SCREENSHOT_DIR = process.env.PELKO_SCREENSHOT_DIR;

/** Opens the page with the panel allowed and opens it with Ctrl+Shift+D. */
async function openPanel() {
  const { page, errors } = await openPage(shared.browser.context, shared.server.url, {
    mockHost: true,
    afterGreeting: true,
  });
  await page.evaluate(() => localStorage.setItem("pelko_dev_panel", "true"));
  await page.keyboard.press("Control+Shift+D");
  await page.locator(".pelko-debug-panel.visible").waitFor();
  return { page, errors, panel: page.locator(".pelko-debug-panel") };
}

/** The last click-through regions the page sent. */
const lastRegions = (page) =>
  page.evaluate(
    () => window.__mockCalls.filter((c) => c.cmd === "set_hit_regions").at(-1)?.args.regions,
  );

describe("the developer panel in a mock host", () => {
  it("opens as a hit region, and Zoom 200% doubles the page, the panel too", async () => {
    const { page, errors, panel } = await openPanel();
    const box = await panel.boundingBox();
    assert.equal(Math.round(box.width), 320);
    // The panel takes the mouse: its box, with the tracker's margin, is a region.
    await page.waitForFunction(
      (right) =>
        window.__mockCalls
          .filter((c) => c.cmd === "set_hit_regions")
          .at(-1)
          ?.args.regions.some((r) => r.width === 320 + 12 && r.x + r.width >= right),
      box.x + box.width,
    );
    if (SCREENSHOT_DIR) {
      mkdirSync(SCREENSHOT_DIR, { recursive: true });
      await page.screenshot({ path: `${SCREENSHOT_DIR}/debug-panel.png` });
    }

    await panel.getByRole("button", { name: "Zoom 200%", exact: true }).click();
    assert.equal(await page.evaluate(() => document.body.style.zoom), "200%");
    await page.waitForFunction(() => {
      const rect = document.querySelector(".pelko-debug-panel").getBoundingClientRect();
      return Math.round(rect.width) === 640;
    });

    await panel.getByRole("button", { name: "Zoom 100%", exact: true }).click();
    await page.keyboard.press("Escape");
    await page.locator(".pelko-debug-panel.visible").waitFor({ state: "hidden" });
    await page.waitForFunction(
      () =>
        !window.__mockCalls
          .filter((c) => c.cmd === "set_hit_regions")
          .at(-1)
          ?.args.regions.some((r) => r.width === 332),
    );
    assert.ok((await lastRegions(page)).length > 0, "the island stays a region");
    assert.deepEqual(errors, []);
    await page.close();
  });

  it("Force Short Break runs a short break on the island's timer", async () => {
    const { page, errors, panel } = await openPanel();
    await panel.getByRole("button", { name: "Force Short Break", exact: true }).click();
    await page.waitForFunction(() => window.pelko.island.getState() === "timer");
    const snapshot = await page.evaluate(() =>
      JSON.parse(localStorage.getItem("pelko_active_timer")),
    );
    assert.equal(snapshot.phase, "short_break");
    assert.equal(snapshot.state, "running");
    const shown = await page.locator(".slot-timer.active .timer-time-display").textContent();
    assert.match(shown, /^0[45]:\d\d$/);
    assert.deepEqual(errors, []);
    await page.close();
  });
});
