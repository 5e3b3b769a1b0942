import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { frames, openPage, useBrowser } from "./harness.mjs";
import { countColor, decodePng } from "./png.mjs";

const PET_STATES = [
  "idle",
  "walk",
  "sleep",
  "wake",
  "think",
  "talk",
  "happy",
  "curious",
  "alert",
  "dragged",
  "landing",
  "peek",
  "notify-react",
  "dance",
  "headphones-focus",
  "typing",
];

/** The default skin's body colour, which both figures fill their body with. */
const PET_BODY = [0xa8, 0xe8, 0xd5];

const shared = useBrowser();

/** Pixels of the pet's body colour painted inside an element's box. */
async function bodyPixels(page, selector) {
  const box = await page.locator(selector).boundingBox();
  assert.ok(box && box.width > 0 && box.height > 0, `${selector} has a box`);
  const png = await page.screenshot({ clip: box, omitBackground: true });
  return countColor(decodePng(png), PET_BODY);
}

for (const mockHost of [false, true]) {
  describe(mockHost ? "inside a mock host" : "in a plain browser", () => {
    it("boots without a console error, with the pill pet painted and the free pet hidden", async () => {
      const { page, errors } = await openPage(shared.browser.context, shared.server.url, {
        mockHost,
      });
      await frames(page, 3);
      assert.equal(await page.evaluate(() => window.pelko.pet.getLocation()), "inIsland");
      assert.equal(await page.locator(".pelko-pet-container.full-mode").isVisible(), false);
      assert.ok((await bodyPixels(page, ".pelko-pet-container.pill-mode")) > 50);
      assert.deepEqual(errors, []);
      await page.close();
    });

    it("paints the free pet on the desktop and back in the island", async () => {
      const { page, errors } = await openPage(shared.browser.context, shared.server.url, {
        mockHost,
      });
      await page.evaluate(() => window.pelko.app.setMode("free"));
      await frames(page, 3);
      assert.equal(await page.evaluate(() => window.pelko.app.getMode()), "free");
      assert.ok((await bodyPixels(page, ".pelko-pet-container.full-mode")) > 500);
      assert.equal(await page.locator(".pelko-pet-container.pill-mode").isVisible(), false);

      await page.evaluate(() => window.pelko.app.setMode("island"));
      await page.waitForFunction(() => window.pelko.pet.getLocation() === "inIsland");
      assert.equal(await page.locator(".pelko-pet-container.full-mode").isVisible(), false);
      assert.deepEqual(errors, []);
      await page.close();
    });

    it("cycles all sixteen pet states in both places without a console error", async () => {
      const { page, errors } = await openPage(shared.browser.context, shared.server.url, {
        mockHost,
      });
      for (const mode of ["island", "free"]) {
        await page.evaluate((m) => window.pelko.app.setMode(m), mode);
        for (const state of PET_STATES) {
          await page.evaluate((s) => window.pelko.pet.setState(s), state);
          await frames(page, 2);
          assert.equal(await page.evaluate(() => window.pelko.pet.getState()), state);
        }
      }
      assert.deepEqual(errors, []);
      await page.close();
    });
  });
}

describe("talking to the host", () => {
  it("asks for the work area and registers the pill as a hit region", async () => {
    const { page } = await openPage(shared.browser.context, shared.server.url, { mockHost: true });
    await page.waitForFunction(() =>
      window.__mockCalls.some((c) => c.cmd === "set_hit_regions" && c.args.regions.length > 0),
    );
    // The pill grows on its springs from its start size to the idle size first.
    await page.waitForFunction(
      () => document.querySelector(".pelko-island").getBoundingClientRect().width === 194,
    );
    const pill = await page.locator(".pelko-island").boundingBox();
    await page.waitForFunction(
      (width) =>
        window.__mockCalls.findLast((c) => c.cmd === "set_hit_regions")?.args.regions[0]?.width ===
        width,
      Math.ceil(pill.width + 12),
    );
    const calls = await page.evaluate(() => window.__mockCalls);
    assert.ok(calls.some((c) => c.cmd === "get_work_area"));
    const region = calls.findLast((c) => c.cmd === "set_hit_regions").args;
    assert.equal(region.windowLabel, "main");
    assert.deepEqual(region.regions[0], {
      x: Math.floor(pill.x - 6),
      y: Math.floor(pill.y - 6),
      width: Math.ceil(pill.width + 12),
      height: Math.ceil(pill.height + 12),
    });
    await page.close();
  });
});
