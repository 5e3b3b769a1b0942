// A global shortcut pressed anywhere on the desktop reaches the page.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { test } from "node:test";
import { startPelko } from "./lib/pelko.mjs";
import { DEADLINE_MS } from "./lib/deadline.mjs";

test("Ctrl+Shift+V arrives as hotkey-triggered clipboard-history", async (t) => {
  const pelko = await startPelko(t);
  const triggered = await pelko.listen("hotkey-triggered");
  // The shortcuts are taken on their own thread while the page loads: press
  // until one gets through.
  let action;
  for (const end = Date.now() + DEADLINE_MS; action === undefined && Date.now() < end;) {
    execFileSync("xdotool", ["key", "ctrl+shift+v"]);
    action = await triggered.next(500).catch(() => undefined);
  }
  assert.equal(action, "clipboard-history");
});
