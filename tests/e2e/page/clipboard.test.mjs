// Text copied anywhere on the desktop reaches the page once.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { test } from "node:test";
import { startPelko } from "./lib/pelko.mjs";

/** Owns the clipboard with text, as another application would, until the test ends. */
function copy(t, text) {
  const owner = spawn("xclip", ["-selection", "clipboard", "-loops", "0", "-quiet"], {
    stdio: ["pipe", "ignore", "ignore"],
  });
  owner.stdin.end(text);
  t.after(() => owner.kill());
}

test("a copied text arrives trimmed as clipboard-copied", async (t) => {
  const pelko = await startPelko(t);
  const copied = await pelko.listen("clipboard-copied");
  copy(t, "  copied from elsewhere ✂\n");
  assert.equal(await copied.next(), "copied from elsewhere ✂");
  assert.equal(await pelko.invoke("tools_read_clipboard"), "  copied from elsewhere ✂\n");
});
