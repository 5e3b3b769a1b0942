// Local storage survives closing the window and starting again.
import assert from "node:assert/strict";
import { test } from "node:test";
import { makeHome, startPelko } from "./lib/pelko.mjs";

test("local storage persists across closing the window and a restart", async (t) => {
  const home = makeHome(t);
  const first = await startPelko(t, { home });
  const stamp = `written ${Date.now()}`;
  await first.run((stamp) => {
    // The last write before the close, and one made while the page unloads.
    localStorage.setItem("e2e-before-close", stamp);
    addEventListener("pagehide", () => localStorage.setItem("e2e-on-pagehide", stamp));
    // A page still busy when the window closes unloads late; its write counts too.
    setTimeout(() => {
      const end = performance.now() + 1500;
      while (performance.now() < end);
    }, 0);
  }, stamp);
  await first.closeWindow();
  await first.quit();

  const second = await startPelko(t, { home });
  assert.deepEqual(
    await second.run(() => [
      localStorage.getItem("e2e-before-close"),
      localStorage.getItem("e2e-on-pagehide"),
    ]),
    [stamp, stamp],
  );
});
