// Drags from another program, as a file manager or a browser starts them: a
// GTK drag source (tests/integration/framework/drag_source.cpp) and a hand on
// the mouse that carries what it offers.
import { execFileSync, spawn } from "node:child_process";
import { createInterface } from "node:readline";
import { resolve } from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { REPO, findWindow, until, windowBox } from "./pelko.mjs";

const DRAG_SOURCE = resolve(
  REPO,
  process.env.PELKO_BUILD_DIR ?? "build",
  "tests/integration/framework/pelko_test_drag_source",
);

const xdotool = (...args) => execFileSync("xdotool", args.map(String), { encoding: "utf8" });

/**
 * Starts a drag source whose window's top-left corner is at (x, y), offering
 * items as kind: "files" (file URIs), "link" (one address, as a browser
 * offers it) or "text". Answers the centre of its window on the screen, where
 * drags start, and `outcome()`, which waits for the next drag to end and
 * answers how it ended at the source: "accepted" or "refused".
 */
export async function startDragSource(t, kind, items, { x = 40, y = 400 } = {}) {
  const source = spawn(DRAG_SOURCE, [String(x), String(y), kind, ...items], {
    stdio: ["ignore", "pipe", "ignore"],
  });
  t.after(() => source.kill());
  const outcomes = [];
  createInterface({ input: source.stdout }).on("line", (line) => outcomes.push(line));
  const id = await findWindow([
    "--all",
    "--onlyvisible",
    "--pid",
    String(source.pid),
    "--name",
    "pelko-drag-source",
  ]);
  const box = await until(() => {
    const found = windowBox(id);
    return found.width > 1 && found;
  }, "the drag source's window placed");
  return {
    from: { x: box.x + Math.floor(box.width / 2), y: box.y + Math.floor(box.height / 2) },
    outcome: () => until(() => outcomes.shift(), `the end of a drag from the ${kind} source`),
  };
}

/**
 * A hand on the mouse: presses at `from`, moves in small steps as a user
 * drags, to `to` and a little past it, and lets go there. `beforeRelease`
 * runs while the button is still held over the target.
 */
export async function dragAndDrop(from, to, beforeRelease = async () => {}) {
  const moveTo = async (a, b, steps) => {
    for (let i = 1; i <= steps; i += 1) {
      xdotool(
        "mousemove",
        Math.round(a.x + ((b.x - a.x) * i) / steps),
        Math.round(a.y + ((b.y - a.y) * i) / steps),
      );
      await sleep(15);
    }
  };
  xdotool("mousemove", from.x, from.y);
  await sleep(100);
  xdotool("mousedown", 1);
  await sleep(100);
  const past = { x: from.x + 20, y: from.y };
  await moveTo(from, past, 5); // past the drag threshold
  await moveTo(past, to, 15);
  const beside = { x: to.x + 20, y: to.y + 4 };
  await moveTo(to, beside, 5);
  await beforeRelease(beside);
  xdotool("mouseup", 1);
}
