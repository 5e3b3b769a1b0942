// Where the hub stood, the desktop shows again once it has collapsed.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { test } from "node:test";
import { startPelko } from "./lib/pelko.mjs";
import { DEADLINE_MS } from "./lib/deadline.mjs";

/** The screen's colours at a row of points, as the screen shows them (composited). */
function screenColours(points) {
  return points.map(
    ({ x, y }) =>
      execFileSync(
        "import",
        ["-window", "root", "-crop", `1x1+${x}+${y}`, "-depth", "8", "txt:-"],
        {
          encoding: "utf8",
        },
      )
        .split("\n")[1]
        .replace(/^\S+\s+/, "")
        .split(/\s+/)[0],
  );
}

/** Polls the points until their colours satisfy `holds`, up to the deadline; answers the last read. */
async function coloursOnceSettled(points, holds) {
  const deadline = Date.now() + DEADLINE_MS;
  let seen = screenColours(points);
  while (!holds(seen) && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, 200));
    seen = screenColours(points);
  }
  return seen;
}

test("a collapsed hub leaves nothing of itself on the screen", async (t) => {
  const pelko = await startPelko(t);
  const origin = pelko.screenOrigin();
  // The hub opens centred on the pill; points inside it, well below the idle pill.
  const pill = await pelko.run(() => {
    const box = document.querySelector(".pelko-island").getBoundingClientRect();
    return { centre: box.left + box.width / 2 };
  });
  const points = [200, 300, 420].map((dy) => ({
    x: Math.round(origin.x + pill.centre - 150),
    y: Math.round(origin.y + dy),
  }));
  const desktop = screenColours(points);
  await pelko.run(() => window.pelko.island.setState("expanded"));
  await pelko.waitFor(
    () => document.querySelector(".pelko-island").getBoundingClientRect().height > 400,
    {
      what: "the open hub",
    },
  );
  const same = (seen) => JSON.stringify(seen) === JSON.stringify(desktop);
  const covered = await coloursOnceSettled(points, (seen) => !same(seen));
  assert.notDeepEqual(covered, desktop, "the hub covers the points");

  await pelko.run(() => window.pelko.island.setState("idle"));
  const seen = await coloursOnceSettled(points, same);
  assert.deepEqual(seen, desktop, "the desktop shows where the hub was");
});
