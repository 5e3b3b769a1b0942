// What the page keeps doing at rest inside the real program (WebKit keeps
// CSS animations of hidden elements running, so this is checked here).
import assert from "node:assert/strict";
import { test } from "node:test";
import { startPelko } from "./lib/pelko.mjs";

/**
 * The running keyframe animations (transitions end by themselves), each as
 * "<shown|hidden> <pill|free> <element id or class>". Hidden: not rendered,
 * or inside something fully transparent.
 */
const runningAnimations = () =>
  document
    .getAnimations()
    .filter((animation) => animation instanceof CSSAnimation && animation.playState === "running")
    .map((animation) => {
      const target = animation.effect?.target;
      let shown = target.getClientRects().length > 0;
      for (let el = target; shown && el; el = el.parentElement) {
        if (Number(getComputedStyle(el).opacity) === 0) shown = false;
      }
      const pet = target.closest(".pill-mode") ? "pill" : "free";
      const name = target.id || target.getAttribute("class");
      return `${shown ? "shown" : "hidden"} ${pet} ${name}`;
    });

test("nothing hidden animates: an overlay bobs only while it and its pet are shown", async (t) => {
  const pelko = await startPelko(t);
  await pelko.waitFor(() => document.querySelector(".pelko-island svg.pelko-pet-svg"));
  // At rest nothing runs for ever.
  assert.deepEqual(await pelko.run(runningAnimations), []);

  // The sleeping pill pet shows its letters, which bob: drawn by the frame
  // loop (a tenth of a pixel at a time), not by a keyframe animation that
  // repaints on every display refresh. Only the shown slot's pulse runs.
  await pelko.run(() => window.pelko.island.setState("collapsed"));
  const first = await pelko.waitFor(
    () => {
      const letters = document.querySelector(".pill-mode #acc-sleep-z.acc-floating");
      return letters && getComputedStyle(letters).transform;
    },
    { what: "the sleep letters shown" },
  );
  await pelko.waitFor(
    (before) => {
      const letters = document.querySelector(".pill-mode #acc-sleep-z.acc-floating");
      return letters && getComputedStyle(letters).transform !== before;
    },
    { what: "the sleep letters to float" },
    first,
  );
  const asleep = await pelko.run(runningAnimations);
  assert.deepEqual(
    asleep.filter((entry) => !entry.includes("collapsed-status-dot")),
    [],
  );

  // Out on the desktop the pill pet is hidden: its letters stop.
  await pelko.run(() => window.pelko.app.setMode("free"));
  await pelko.waitFor(() => window.pelko.pet.getLocation() === "free");
  await pelko.waitFor(() => !document.querySelector(".pill-mode #acc-sleep-z.acc-floating"), {
    what: "the hidden pill pet's letters to stop",
  });
  const outside = await pelko.run(runningAnimations);
  assert.deepEqual(
    outside.filter((entry) => entry.startsWith("hidden")),
    [],
  );
});
