import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { DEADLINE_MS, frames, openPage, OUTSIDE_SERVICES, useBrowser } from "./harness.mjs";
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

/**
 * The body pixels in an element's box once more than `least` are painted, or
 * the last count at the deadline: a slow page paints the figure some frames late.
 */
async function paintedBody(page, selector, least) {
  await page.locator(selector).waitFor();
  const deadline = Date.now() + DEADLINE_MS;
  for (;;) {
    const count = await bodyPixels(page, selector);
    if (count > least || Date.now() > deadline) return count;
    await frames(page, 2);
  }
}

for (const mockHost of [false, true]) {
  describe(mockHost ? "inside a mock host" : "in a plain browser", () => {
    it("boots without a console error, with the pill pet painted and the free pet hidden", async () => {
      const { page, errors } = await openPage(shared.browser.context, shared.server.url, {
        mockHost,
      });
      assert.equal(await page.evaluate(() => window.pelko.pet.getLocation()), "inIsland");
      assert.equal(await page.locator(".pelko-pet-container.full-mode").isVisible(), false);
      assert.ok((await paintedBody(page, ".pelko-pet-container.pill-mode", 50)) > 50);
      assert.deepEqual(errors, []);
      await page.close();
    });

    it("paints the free pet on the desktop and back in the island", async () => {
      const { page, errors } = await openPage(shared.browser.context, shared.server.url, {
        mockHost,
      });
      await page.evaluate(() => window.pelko.app.setMode("free"));
      assert.equal(await page.evaluate(() => window.pelko.app.getMode()), "free");
      assert.ok((await paintedBody(page, ".pelko-pet-container.full-mode", 500)) > 500);
      assert.equal(await page.locator(".pelko-pet-container.pill-mode").isVisible(), false);

      await page.evaluate(() => window.pelko.app.setMode("island"));
      await page.waitForFunction(() => window.pelko.pet.getLocation() === "inIsland");
      assert.equal(await page.locator(".pelko-pet-container.full-mode").isVisible(), false);
      assert.deepEqual(errors, []);
      await page.close();
    });

    it("cycles all sixteen pet states in both places without a console error", async () => {
      // The start-up greeting asks the pet for its own state: the cycle starts once it has gone.
      const { page, errors } = await openPage(shared.browser.context, shared.server.url, {
        mockHost,
        afterGreeting: true,
      });
      for (const mode of ["island", "free"]) {
        await page.evaluate((m) => window.pelko.app.setMode(m), mode);
        for (const state of PET_STATES) {
          // Read back at once: on a slow page the behaviour scheduler may pick
          // the next state before two frames have passed.
          const shown = await page.evaluate((s) => {
            window.pelko.pet.setState(s);
            return window.pelko.pet.getState();
          }, state);
          assert.equal(shown, state);
          await frames(page, 2);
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

/** Fetches `url` from the page: its status, or the error's name and the directives it violated. */
function fetchFromPage(page, url) {
  return page.evaluate(async (target) => {
    const violations = [];
    const record = (event) => violations.push(event.effectiveDirective);
    document.addEventListener("securitypolicyviolation", record);
    const violated = new Promise((done) =>
      document.addEventListener("securitypolicyviolation", done, { once: true }),
    );
    try {
      const response = await fetch(target, { credentials: "omit" });
      return { status: response.status, body: await response.json(), violations };
    } catch (error) {
      // The violation is reported in a task of its own, after the refusal.
      await Promise.race([violated, new Promise((done) => setTimeout(done, 5000))]);
      return { refused: error.name, violations };
    } finally {
      document.removeEventListener("securitypolicyviolation", record);
    }
  }, url);
}

describe("the page's policy", () => {
  it("lets the page reach the release feed, the forecast and the geocoder, and no other host", async () => {
    const { page, errors } = await openPage(shared.browser.context, shared.server.url, {
      mockHost: false,
    });
    const answered = [];
    await page.route("https://**/*", (route) => {
      answered.push(new URL(route.request().url()).origin);
      return route.fulfill({
        status: 200,
        contentType: "application/json",
        headers: { "Access-Control-Allow-Origin": "*" },
        body: JSON.stringify({ ok: true }),
      });
    });

    const allowed = [
      `${OUTSIDE_SERVICES.releaseApiOrigin}/repos/${OUTSIDE_SERVICES.releaseRepo}/releases/latest`,
      `${OUTSIDE_SERVICES.forecastOrigin}/v1/forecast?latitude=1&longitude=2&current=temperature_2m`,
      `${OUTSIDE_SERVICES.geocodingOrigin}/v1/search?name=Baku&count=1`,
    ];
    for (const url of allowed) {
      assert.deepEqual(await fetchFromPage(page, url), {
        status: 200,
        body: { ok: true },
        violations: [],
      });
    }

    const outside = await fetchFromPage(page, "https://outside.example/data.json");
    assert.deepEqual(outside, { refused: "TypeError", violations: ["connect-src"] });
    // The page's own update check may be among them; the refused host never is.
    for (const url of allowed) assert.ok(answered.includes(new URL(url).origin), url);
    assert.ok(!answered.includes("https://outside.example"));
    assert.deepEqual(
      errors.filter((text) => !text.includes("outside.example")),
      [],
    );
    await page.close();
  });
});
