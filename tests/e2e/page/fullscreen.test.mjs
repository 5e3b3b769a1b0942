// Another program going full screen reaches the page; the program's own
// overlay, which covers its monitor, never counts as full screen.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { test } from "node:test";
import { startPelko, TEST_WINDOW } from "./lib/pelko.mjs";
import { DEADLINE_MS } from "./lib/deadline.mjs";

/** The X id of the first window titled title, waiting for it to appear. */
async function windowNamed(title, timeoutMs = DEADLINE_MS) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const line = execFileSync("wmctrl", ["-l"], { encoding: "utf8" })
      .split("\n")
      .find((row) => row.endsWith(` ${title}`));
    if (line) return line.split(/\s+/)[0];
    if (Date.now() > deadline) throw new Error(`no window ${title}`);
    await new Promise((done) => setTimeout(done, 50));
  }
}

test("fullscreen-changed follows another program's window, not ours", async (t) => {
  const pelko = await startPelko(t);
  const changes = await pelko.listen("fullscreen-changed");

  const player = spawn(TEST_WINDOW, [
    "--title",
    "video player",
    "--geometry",
    "320x240+100+100",
    "--colour",
    "112233",
  ]);
  t.after(() => player.kill());
  const id = await windowNamed("video player");
  execFileSync("wmctrl", ["-i", "-r", id, "-b", "add,fullscreen"]);
  execFileSync("wmctrl", ["-i", "-a", id]);
  // Had the overlay counted, the start state would already be full screen and
  // this change would bring no event.
  assert.equal(await changes.next(), true);

  player.kill();
  assert.equal(await changes.next(), false);
});
