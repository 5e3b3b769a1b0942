import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { openPage, useBrowser } from "./harness.mjs";
import { capturedNotification as captured } from "./records.mjs";

const shared = useBrowser();

/** Opens the page on a fake clock and lets its start-up run, the start-up greeting included. */
async function open() {
  const { page, errors } = await openPage(shared.browser.context, shared.server.url, {
    mockHost: true,
    clock: true,
  });
  await page.mouse.move(5, 700);
  await page.clock.runFor(5000);
  return { page, errors };
}

function capture(page, fields) {
  return page.evaluate(
    (n) => window.__PELKO__.event.emit("system-notification-received", n),
    captured(fields),
  );
}

/** The pill's box, rounded to whole pixels. */
async function pillSize(page) {
  const box = await page.locator(".pelko-island").boundingBox();
  return [Math.round(box.width), Math.round(box.height)];
}

const state = (page) => page.evaluate(() => window.pelko.island.getState());

describe("notification cards in a mock host", () => {
  it("a Discord notification grows the pill to 376 x 58 with an alert pet, gone after 6.5 s", async () => {
    const { page, errors } = await open();
    await capture(page);
    // The card asks for an alert pet as it shows; read before the page's clock
    // moves, since the pet's own random decisions may follow it at any time.
    assert.equal(await page.evaluate(() => window.pelko.pet.getState()), "alert");
    await page.clock.runFor(1500);
    assert.equal(await state(page), "notification");
    assert.deepEqual(await pillSize(page), [376, 58]);
    const card = page.locator(".slot-notification");
    assert.equal(await card.locator("[data-glyph]").getAttribute("data-glyph"), "discord");
    assert.equal(await card.locator(".notif-app-label").textContent(), "Discord");
    assert.equal(await card.locator(".notif-title").textContent(), "New message");
    assert.equal(await card.locator(".notif-subtitle").textContent(), "hello there");
    assert.ok(await card.locator(".notif-title").isVisible());

    await page.clock.runFor(4900);
    assert.equal(await state(page), "notification");
    await page.clock.runFor(200);
    assert.equal(await state(page), "idle");
    await page.clock.runFor(1500);
    assert.deepEqual(await pillSize(page), [194, 44]);
    assert.deepEqual(errors, []);
    await page.close();
  });

  it("with two actions the pill is 376 x 114, the primary button blue and the other dark", async () => {
    const { page, errors } = await open();
    await capture(page, {
      actions: [
        { id: "reply", label: "Reply", primary: true },
        { id: "mute", label: "Mute", primary: null },
      ],
    });
    await page.clock.runFor(1500);
    assert.equal(await state(page), "notification-actions");
    assert.deepEqual(await pillSize(page), [376, 114]);
    const colours = await page
      .locator(".slot-notification .notif-btn")
      .evaluateAll((buttons) => buttons.map((b) => getComputedStyle(b).backgroundColor));
    assert.deepEqual(colours, ["rgb(37, 99, 235)", "rgb(38, 38, 38)"]);
    // Both buttons sit inside the pill, below the title.
    const pill = await page.locator(".pelko-island").boundingBox();
    const title = await page.locator(".slot-notification .notif-title").boundingBox();
    for (const button of await page.locator(".slot-notification .notif-btn").all()) {
      const box = await button.boundingBox();
      assert.ok(box.y > title.y + title.height && box.y + box.height <= pill.y + pill.height);
      assert.ok(box.x + box.width <= pill.x + pill.width);
    }
    // An action is the button's own: the card's click (a focus request) does not follow.
    await page.click('.slot-notification [data-action-id="mute"]');
    await page.clock.runFor(100);
    assert.equal(await state(page), "idle");
    const cmds = await page.evaluate(() => window.__mockCalls.map((c) => c.cmd));
    assert.ok(!cmds.includes("focus_app_window"));
    assert.deepEqual(errors, []);
    await page.close();
  });

  it("while the memo is open a normal notification waits and an urgent one takes the island", async () => {
    const { page, errors } = await open();
    await page.evaluate(() => window.pelko.island.setState("memo"));
    await page.clock.runFor(500);
    await capture(page, { id: "a", title: "normal one" });
    await page.clock.runFor(500);
    assert.equal(await state(page), "memo");
    assert.equal(await page.locator(".slot-notification .notif-title").textContent(), "normal one");
    await capture(page, { id: "b", title: "urgent one", priority: "urgent" });
    await page.clock.runFor(1500);
    assert.equal(await state(page), "notification");
    assert.deepEqual(await pillSize(page), [376, 58]);
    assert.equal(await page.locator(".slot-notification .notif-title").textContent(), "urgent one");
    assert.deepEqual(errors, []);
    await page.close();
  });

  it("a card click asks the host for the sender's window and dismisses, though the host refuses", async () => {
    const { page, errors } = await open();
    await capture(page);
    await page.clock.runFor(1500);
    await page.click(".slot-notification .notif-title");
    await page.clock.runFor(100);
    const calls = await page.evaluate(() =>
      window.__mockCalls.filter((c) => c.cmd === "focus_app_window"),
    );
    assert.deepEqual(calls, [{ cmd: "focus_app_window", args: { appName: "Discord" } }]);
    assert.equal(await state(page), "idle");
    assert.deepEqual(errors, []);
    await page.close();
  });
});
