// What the page keeps doing at rest inside the real program (WebKit keeps
// CSS animations of hidden elements running, so this is checked here).
import assert from "node:assert/strict";
import { test } from "node:test";
import { startPelko } from "./lib/pelko.mjs";

/** The running animations, each as "<pill|free> <element id>". */
const runningAnimations = () =>
  document
    .getAnimations()
    .filter((animation) => animation.playState === "running")
    .map((animation) => {
      const target = animation.effect?.target;
      const pet = target?.closest?.(".pill-mode") ? "pill" : "free";
      return `${pet} ${target?.id}`;
    });

test("nothing hidden animates: an overlay bobs only while it and its pet are shown", async (t) => {
  const pelko = await startPelko(t);
  await pelko.waitFor(() => document.querySelector(".pelko-island svg.pelko-pet-svg"));
  assert.deepEqual(await pelko.run(runningAnimations), []);

  // The sleeping pill pet shows its letters, which bob.
  await pelko.run(() => window.pelko.island.setState("collapsed"));
  await pelko.waitFor(
    () =>
      document
        .getAnimations()
        .some((a) => a.playState === "running" && a.effect?.target?.id === "acc-sleep-z"),
    { what: "the sleep letters bobbing" },
  );
  assert.deepEqual(await pelko.run(runningAnimations), ["pill acc-sleep-z"]);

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
});
