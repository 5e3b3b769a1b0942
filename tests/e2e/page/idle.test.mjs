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

  // The sleeping pill pet shows its letters, which bob (beside the shown
  // slot's own pulse).
  await pelko.run(() => window.pelko.island.setState("collapsed"));
  await pelko.waitFor(
    () =>
      document
        .getAnimations()
        .some((a) => a.playState === "running" && a.effect?.target?.id === "acc-sleep-z"),
    { what: "the sleep letters bobbing" },
  );
  const asleep = await pelko.run(runningAnimations);
  assert.ok(asleep.includes("shown pill acc-sleep-z"), asleep.join(", "));
  assert.deepEqual(
    asleep.filter((entry) => entry.startsWith("hidden")),
    [],
  );

  // Out on the desktop the pill pet is hidden: its letters stop.
  await pelko.run(() => window.pelko.app.setMode("free"));
  await pelko.waitFor(() => window.pelko.pet.getLocation() === "free");
  await pelko.waitFor(
    () =>
      !document
        .getAnimations()
        .some(
          (a) =>
            a.playState === "running" &&
            a.effect?.target?.id === "acc-sleep-z" &&
            a.effect.target.closest(".pill-mode"),
        ),
    { what: "the hidden pill pet's letters to stop" },
  );
  const outside = await pelko.run(runningAnimations);
  assert.deepEqual(
    outside.filter((entry) => entry.startsWith("hidden")),
    [],
  );
});
