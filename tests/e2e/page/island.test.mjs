// The island inside the real program, clicked where it stands on the screen.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { test } from "node:test";
import { scrolledBoxes } from "../../../web/test/browser/scroll.mjs";
import { pactl, useOwnSink } from "./lib/desktop-media.mjs";
import { pastStartupGreeting, startPelko } from "./lib/pelko.mjs";
import { DEADLINE_MS } from "./lib/deadline.mjs";

/** The page-relative box of the first element matching selector once fn(box) holds. */
function boxOnceSettled(pelko, selector, [width, height], what) {
  return pelko.waitFor(
    (selector, width, height) => {
      const el = document.querySelector(selector);
      const box = el?.getBoundingClientRect();
      return (
        box &&
        Math.abs(box.width - width) < 0.5 &&
        Math.abs(box.height - height) < 0.5 && {
          x: box.left,
          y: box.top,
          width: box.width,
          height: box.height,
        }
      );
    },
    { what },
    selector,
    width,
    height,
  );
}

/** Moves the real pointer to the centre of a page box and clicks there through XTest. */
function clickAt(origin, box) {
  const x = Math.round(origin.x + box.x + box.width / 2);
  const y = Math.round(origin.y + box.y + box.height / 2);
  execFileSync("xdotool", ["mousemove", String(x), String(y)]);
  return () => execFileSync("xdotool", ["click", "1"]);
}

test("a click on the pill opens the hub, whose whole area then takes clicks", async (t) => {
  const pelko = await startPelko(t);
  await pastStartupGreeting(pelko);
  const pill = await boxOnceSettled(pelko, ".pelko-island", [194, 44], "the idle pill");
  const origin = pelko.screenOrigin();

  // The pointer over the pill reaches the page only once the window catches clicks there.
  const click = clickAt(origin, pill);
  await pelko.waitFor(() => window.pelko.island.getState() === "peek", { what: "peek" });
  click();
  await pelko.waitFor(() => window.pelko.island.getState() === "expanded", { what: "the hub" });
  await boxOnceSettled(pelko, ".pelko-island", [408, 472], "the hub's size");

  // The Tools tab lies below where the idle pill was: a click there needs the new shape.
  const tab = await pelko.run(() => {
    const box = document.querySelector("#tab-btn-tools").getBoundingClientRect();
    return { x: box.left, y: box.top, width: box.width, height: box.height };
  });
  assert.ok(tab.y > pill.y + pill.height, "the tab lies outside the idle pill");
  clickAt(origin, tab)();
  await pelko.waitFor(
    () =>
      document.querySelector("#subview-tools").classList.contains("active") &&
      getComputedStyle(document.querySelector("#subview-hub")).display === "none",
    { what: "the Tools tab" },
  );

  const settings = await pelko.run(() => {
    const box = document.querySelector("#tab-btn-settings").getBoundingClientRect();
    return { x: box.left, y: box.top, width: box.width, height: box.height };
  });
  clickAt(origin, settings)();
  await pelko.waitFor(
    () => document.querySelector("#subview-settings").classList.contains("active"),
    {
      what: "the Settings tab",
    },
  );
  assert.equal(await pelko.run(() => window.pelko.island.getState()), "expanded");
});

test("a notification card grows the pill, and a click on it takes it away", async (t) => {
  const pelko = await startPelko(t);
  await pastStartupGreeting(pelko);
  await boxOnceSettled(pelko, ".pelko-island", [194, 44], "the idle pill");
  // When the card came and when the island left it, on the page's clock.
  await pelko.run(() => {
    const pill = document.querySelector(".pelko-island");
    new MutationObserver(() => {
      if (pill.dataset.state === "idle") window.__e2eCardGoneAt ??= performance.now();
    }).observe(pill, { attributes: true, attributeFilter: ["data-state"] });
    window.__e2eCardShownAt = performance.now();
    window.pelko.island.notify({ appName: "Discord", title: "New message", text: "hello there" });
  });
  const pill = await boxOnceSettled(pelko, ".pelko-island", [376, 58], "the card's size");
  const card = await pelko.run(() => {
    const slot = document.querySelector(".slot-notification");
    const glyph = slot.querySelector("[data-glyph]");
    const box = glyph.getBoundingClientRect();
    return {
      glyph: glyph.dataset.glyph,
      // Layout may land a hair off a whole pixel under the card's transforms.
      glyphSize: [box.width, box.height].map((size) => Math.round(size * 100) / 100),
      label: slot.querySelector(".notif-app-label").textContent,
      title: slot.querySelector(".notif-title").textContent,
      line: slot.querySelector(".notif-subtitle").textContent,
    };
  });
  assert.deepEqual(card, {
    glyph: "discord",
    glyphSize: [22, 22],
    label: "Discord",
    title: "New message",
    line: "hello there",
  });

  // The click lands on the app icon, beyond the idle pill's hit region (its
  // edge and 6 px more): only the region grown with the card takes it.
  const icon = await pelko.run(() => {
    const box = document
      .querySelector(".slot-notification .notif-app-icon")
      .getBoundingClientRect();
    return { x: box.left, y: box.top, width: box.width, height: box.height };
  });
  const idleRegionLeft = pill.x + (376 - 194) / 2 - 6;
  assert.ok(icon.x + icon.width / 2 < idleRegionLeft, "the icon lies beyond the idle region");
  await pelko.run(() => {
    const icon = document.querySelector(".slot-notification .notif-app-icon");
    icon.addEventListener("mouseover", () => (window.__e2eOverIcon = true));
  });
  const click = clickAt(pelko.screenOrigin(), icon);
  // The pointer reaches the page there only once the window catches input there.
  await pelko.waitFor(() => window.__e2eOverIcon === true, { what: "the pointer on the icon" });
  const clickedAfter = await pelko.run(() => performance.now() - window.__e2eCardShownAt);
  click();
  const goneAfter = await pelko.waitFor(
    () => window.__e2eCardGoneAt && window.__e2eCardGoneAt - window.__e2eCardShownAt,
    { what: "the card gone" },
  );
  // The card leaves by itself after 6.5 s: only a click well before that shows the click took it.
  if (clickedAfter > 5000) {
    t.diagnostic(`the click came ${Math.round(clickedAfter)} ms after the card: not checked`);
  } else {
    assert.ok(goneAfter < 6500, `the card left ${Math.round(goneAfter)} ms after it came`);
  }
});

test("the colour picker, a volume read-out and a card leave no box in the island scrolled", async (t) => {
  useOwnSink(t, "pelko_e2e_island_volume");
  const pelko = await startPelko(t);
  await pastStartupGreeting(pelko);
  execFileSync("xdotool", ["mousemove", "200", "600"]);
  const hotkeys = await pelko.listen("hotkey-triggered");
  const noneScrolled = async (what) =>
    assert.deepEqual(await pelko.run(scrolledBoxes), [], `${what}: boxes scrolled`);

  // The shortcuts are taken on their own thread while the page loads: press until one gets through.
  let action;
  for (const end = Date.now() + DEADLINE_MS; action === undefined && Date.now() < end;) {
    execFileSync("xdotool", ["key", "ctrl+alt+c"]);
    action = await hotkeys.next(500).catch(() => undefined);
  }
  assert.equal(action, "color-picker");
  await pelko.waitFor(() => document.querySelector("#hud-body .hud-color-swatch"), {
    what: "the picked colour's read-out",
  });
  await noneScrolled("the colour picker");

  pactl("set-sink-volume", "pelko_e2e_island_volume", "41%");
  await pelko.waitFor(() => window.pelko.island.getState() === "volume", { what: "volume" });
  await noneScrolled("the volume read-out");

  await pelko.run(() =>
    window.pelko.island.notify({ appName: "Mail", title: "Hello", text: "World" }),
  );
  await pelko.waitFor(() => window.pelko.island.getState() === "notification", { what: "card" });
  await noneScrolled("the card");
  await pelko.waitFor(() => window.pelko.island.getState() === "idle", {
    what: "the idle pill again",
  });
  await noneScrolled("the idle pill");
});
