// The island inside the real program, clicked where it stands on the screen.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { test } from "node:test";
import { startPelko } from "./lib/pelko.mjs";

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
  // The start-up greeting holds the island for a moment; the clicks below come after it.
  await pelko.waitFor(
    () =>
      document.querySelector("#hud-body")?.childElementCount > 0 &&
      window.pelko?.island.getState() !== "hud",
    { what: "the start-up greeting come and gone" },
  );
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
