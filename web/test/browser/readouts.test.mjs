import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { openPage, pastStartupGreeting, useBrowser } from "./harness.mjs";

const shared = useBrowser();

const islandState = (page) => page.locator(".pelko-island").getAttribute("data-state");

function untilState(page, wanted, timeout = 10_000) {
  return page.waitForFunction(
    (s) => document.querySelector(".pelko-island")?.dataset.state === s,
    wanted,
    { timeout },
  );
}

describe("read-outs in a mock host", () => {
  it("a read-out replaces the one on show and dismisses itself after its duration", async () => {
    const { page, errors } = await openPage(shared.browser.context, shared.server.url, {
      mockHost: true,
    });
    await page.mouse.move(5, 700);
    // The start-up greeting is a read-out too: it comes, and goes on its own.
    await pastStartupGreeting(page);

    const push = (name, payload) =>
      page.evaluate(([n, p]) => window.__PELKO__.event.emit(n, p), [name, payload]);
    const started = Date.now();
    await push("lock-key-changed", { key: "CAPS", enabled: true });
    await untilState(page, "hud");
    assert.equal(await page.locator("#hud-body .hud-key-cap").textContent(), "CAPS");

    await push("brightness-changed", { percent: 130 });
    await page.waitForFunction(() => !document.querySelector("#hud-body .hud-key-cap"));
    assert.equal(await page.locator("#hud-body .volume-percent-text").textContent(), "100%");
    assert.equal(await islandState(page), "hud");

    await untilState(page, "idle");
    // The first read-out's 1.5 s run: a later one replaces the markup, not the timer.
    assert.ok(Date.now() - started >= 1400, `gone after ${Date.now() - started} ms`);
    assert.deepEqual(errors, []);
    await page.close();
  });
});
