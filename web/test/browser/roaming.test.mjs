import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { openPage, useBrowser } from "./harness.mjs";

const shared = useBrowser();
/** The ground line of the 1280 x 760 test page: 760 - 160. */
const GROUND = 600;

async function openRoaming() {
  const opened = await openPage(shared.browser.context, shared.server.url, {
    mockHost: true,
    clock: true,
  });
  // The start-up greeting has the island for a while; the checks start once it has gone.
  await runUntil(opened.page, () => window.pelko.island.getState() === "idle", null, {
    maxMs: 20_000,
    what: "the island back to idle after the greeting",
  });
  return opened;
}

/** Opens the hub with a click and runs the page clock until the island has grown around `button`. */
async function openHubFor(page, button) {
  await page.click(".pelko-island");
  await runUntil(
    page,
    (selector) => {
      const island = document.querySelector(".pelko-island").getBoundingClientRect();
      const box = document.querySelector(selector).getBoundingClientRect();
      return box.top >= island.top && box.bottom <= island.bottom;
    },
    button,
    { what: `the hub grown around ${button}` },
  );
}

/** Moves the page clock on in frame-sized steps until fn() holds in the page. */
async function runUntil(page, fn, arg, { maxMs = 10_000, what = String(fn) } = {}) {
  for (let ms = 0; ms <= maxMs; ms += 50) {
    if (await page.evaluate(fn, arg)) return;
    await page.clock.runFor(50);
  }
  assert.fail(`page clock ran ${maxMs} ms without ${what}`);
}

const location = () => window.pelko.pet.getLocation();
const totalXP = () => JSON.parse(localStorage.getItem("pelko_pet_stats") ?? "{}").totalXP ?? 0;
/** The free pet's box on the page. */
async function petBox(page) {
  return page.locator(".pelko-pet-container.full-mode").boundingBox();
}

/** Sends the pet out and waits until it has settled on the ground. */
async function leaveAndSettle(page) {
  await page.evaluate(() => window.pelko.app.setMode("free"));
  await runUntil(page, () => window.pelko.pet.getLocation() === "free", null, { what: "free" });
  // Let the landing reaction and its bounce die down.
  await page.clock.runFor(1500);
}

describe("the free pet in a mock host", () => {
  it("hops out of the island, falls and settles free on the ground", async () => {
    const { page, errors } = await openRoaming();
    await page.evaluate(() => window.pelko.app.setMode("free"));
    assert.equal(await page.evaluate(location), "leaving");
    assert.equal(await page.evaluate(() => window.pelko.app.getMode()), "free");
    await runUntil(page, () => window.pelko.pet.getLocation() === "free", null);
    const transform = await page.evaluate(
      () => document.querySelector(".pelko-pet-container.full-mode").style.transform,
    );
    assert.match(transform, new RegExp(`translate3d\\([\\d.]+px, ${GROUND}px, 0px\\)`));
    // The first hard landing explains how to get back.
    assert.ok(await page.locator(".pelko-speech-bubble.visible").isVisible());
    const modes = await page.evaluate(() =>
      window.__mockCalls.filter((c) => c.cmd === "set_app_mode").map((c) => c.args.mode),
    );
    assert.deepEqual(modes, ["free"]);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it("a short click pats it: 5 XP stored and a line in the bubble", async () => {
    const { page, errors } = await openRoaming();
    await leaveAndSettle(page);
    await page.evaluate(() => document.querySelector(".pelko-speech-bubble").click());
    const before = await page.evaluate(totalXP);
    const box = await petBox(page);
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    assert.equal(await page.evaluate(totalXP), before + 5);
    assert.equal(await page.evaluate(location), "free");
    assert.ok(await page.locator(".pelko-speech-bubble.visible").isVisible());
    assert.notEqual((await page.locator(".bubble-text").textContent()).trim(), "");
    assert.deepEqual(errors, []);
    await page.close();
  });

  it("dragged near the pill it approaches at 0.75 scale, and the release docks it", async () => {
    const { page, errors } = await openRoaming();
    await leaveAndSettle(page);
    const box = await petBox(page);
    await page.mouse.move(box.x + 70, box.y + 70);
    await page.mouse.down();
    for (const [x, y] of [
      [900, 500],
      [800, 300],
      [700, 150],
      [640, 60],
    ]) {
      await page.mouse.move(x, y, { steps: 4 });
      await page.clock.runFor(32);
    }
    assert.equal(await page.evaluate(location), "approaching");
    assert.ok(await page.locator(".pelko-island.docking-ready").isVisible());
    await page.clock.runFor(32);
    const transform = await page.evaluate(
      () => document.querySelector(".pelko-pet-container.full-mode").style.transform,
    );
    assert.match(transform, /scale\(0\.75\)/);
    await page.mouse.up();
    assert.equal(await page.evaluate(location), "entering");
    await runUntil(page, () => window.pelko.pet.getLocation() === "inIsland", null);
    assert.equal(await page.evaluate(() => window.pelko.app.getMode()), "island");
    assert.ok(await page.locator(".pelko-pet-container.full-mode").isHidden());
    assert.deepEqual(errors, []);
    await page.close();
  });

  it("Escape during a drag flies it in; the later release changes nothing", async () => {
    const { page } = await openRoaming();
    await leaveAndSettle(page);
    const box = await petBox(page);
    await page.mouse.move(box.x + 70, box.y + 70);
    await page.mouse.down();
    await page.mouse.move(box.x - 200, box.y - 50, { steps: 5 });
    await page.clock.runFor(32);
    assert.equal(await page.evaluate(location), "dragging");
    await page.keyboard.press("Escape");
    assert.equal(await page.evaluate(location), "entering");
    await page.mouse.up();
    assert.equal(await page.evaluate(location), "entering");
    await runUntil(page, () => window.pelko.pet.getLocation() === "inIsland", null);
    await page.close();
  });

  it("chases the mocked cursor and stops within 46 px of it", async () => {
    const { page, errors } = await openRoaming();
    await page.evaluate(() => (window.__mockCursor = [240, 690]));
    await openHubFor(page, "#btn-pet-chase");
    await page.click("#btn-pet-chase");
    await page.waitForFunction(() => document.getElementById("pelko-laser-dot") !== null);
    await runUntil(
      page,
      () => {
        const pet = document
          .querySelector(".pelko-pet-container.full-mode")
          .getBoundingClientRect();
        return (
          window.pelko.pet.getLocation() === "free" &&
          Math.abs(pet.left + pet.width / 2 - 240) <= 46 &&
          window.pelko.pet.getState() === "happy"
        );
      },
      null,
      { what: "the pet reaching the dot" },
    );
    const dot = await page.locator("#pelko-laser-dot").boundingBox();
    assert.ok(Math.abs(dot.x + dot.width / 2 - 240) < 1);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it("catches a star dropped from the hub: 10 XP and one more star", async () => {
    const { page, errors } = await openRoaming();
    const before = await page.evaluate(totalXP);
    await openHubFor(page, "#btn-pet-star");
    await page.click("#btn-pet-star");
    assert.ok(await page.locator(".pelko-falling-star").isVisible());
    await runUntil(page, () => document.querySelector(".pelko-falling-star") === null, null, {
      maxMs: 20_000,
      what: "the star caught",
    });
    assert.equal(await page.evaluate(totalXP), before + 10);
    const stars = await page.evaluate(
      () => JSON.parse(localStorage.getItem("pelko_wellness_v1")).starsCaught,
    );
    assert.equal(stars, 1);
    assert.match(await page.locator(".bubble-text").textContent(), /^\+10 XP! \(1\)$/);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it("a late echo of an earlier mode does not send the pet out again", async () => {
    const { page } = await openRoaming();
    await leaveAndSettle(page);
    await page.evaluate(() => window.pelko.app.setMode("island"));
    await runUntil(page, () => window.pelko.pet.getLocation() === "inIsland", null);
    // The back end's echo of the earlier "free" arrives only now.
    await page.evaluate(() => window.__PELKO__.event.emit("mode-changed", "free"));
    await page.clock.runFor(500);
    assert.equal(await page.evaluate(location), "inIsland");
    assert.equal(await page.evaluate(() => window.pelko.app.getMode()), "island");
    await page.close();
  });
});
