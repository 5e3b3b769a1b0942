// Tall letters (dotted and accented capitals, Cyrillic breves, descenders) in
// every view of the island, in each interface language: no box may cut their ink.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { openPage, useBrowser } from "./harness.mjs";
import { clippedGlyphs } from "./ink.mjs";
import { capturedNotification } from "./records.mjs";

const shared = useBrowser();

const TALL = "İstanbul Ölçü Ümit Şəkili Çağ ЙЁ gjpqy";
const LANGUAGES = ["az", "tr", "ru", "en"];

/** Captured texts as the user's programs and files give them, stored before the page starts. */
const STORAGE = {
  pelko_clipboard_history_v1: JSON.stringify([
    { id: "c1", text: TALL, pinned: true, copiedAt: 1 },
    { id: "c2", text: `Ğüvən ${TALL}`, pinned: false, copiedAt: 2 },
  ]),
  pelko_wellness_v1: JSON.stringify({
    petName: "Ğöyçək Йёжик",
    todos: [{ id: "t1", text: TALL, done: false, createdAt: 1 }],
  }),
  pelko_notch_shelf_v1: JSON.stringify([
    { path: `/home/ölçü/${TALL}.pdf`, name: `${TALL}.pdf`, ext: "PDF", addedAt: 1 },
  ]),
};

const media = {
  is_playing: true,
  title: TALL,
  artist: "Ärzu Şəkili Йога",
  album: "Ğ Ölçü",
  thumbnail_base64: null,
  position_ms: 5000,
  duration_ms: 200_000,
  has_session: true,
};

const notification = capturedNotification({
  title: TALL,
  text: `Ölçü ${TALL}`,
  app_name: "İşçi Ёлка",
});

/** Each view of the island with captured or translated texts in it. */
const VIEWS = [
  ["the idle pill", async () => {}],
  ["the music pill", (page) => emit(page, "media-state-changed", media)],
  ["the now-playing card", (page) => setState(page, "music-expanded")],
  ["the volume read-out", (page) => emit(page, "volume-changed", { percent: 40, muted: true })],
  [
    "a status read-out",
    (page) => emit(page, "device-event", { kind: "connected", name: TALL, category: "usb" }),
  ],
  ["a notification card", (page) => emit(page, "system-notification-received", notification)],
  ["the hub", (page) => setState(page, "expanded")],
  ["the tools tab", (page) => page.locator("#tab-btn-tools").click()],
  ["the settings tab", (page) => page.locator("#tab-btn-settings").click()],
  ["the file shelf", (page) => setState(page, "shelf")],
  ["the clipboard list", (page) => setState(page, "clipboard")],
];

function emit(page, name, payload) {
  return page.evaluate(([n, p]) => window.__PELKO__.event.emit(n, p), [name, payload]);
}

function setState(page, state) {
  return page.evaluate((s) => window.pelko.island.setState(s), state);
}

describe("tall letters in the island", () => {
  for (const lang of LANGUAGES) {
    it(`no view cuts a glyph in "${lang}"`, async () => {
      const { page, errors } = await openPage(shared.browser.context, shared.server.url, {
        mockHost: true,
        clock: true,
        storage: { ...STORAGE, pelko_ui_language: lang },
      });
      await page.mouse.move(5, 700);
      await page.clock.runFor(5000);
      const faults = [];
      for (const [view, show] of VIEWS) {
        await show(page);
        // Sizes and slots settle on the page's timers; the views' own fades are finished at once.
        await page.clock.runFor(700);
        for (const fault of await page.evaluate(clippedGlyphs)) faults.push(`${view}: ${fault}`);
      }
      assert.deepEqual(faults, []);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});
