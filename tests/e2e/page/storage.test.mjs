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

// What the page writes while it unloads reaches the storage only after the
// page has gone; every way out waits for it.
const WAYS_OUT = [
  ["its window is closed", (pelko) => pelko.closeWindow()],
  ["it is asked to end (SIGTERM)", (pelko) => pelko.terminate()],
];
for (const [how, exit] of WAYS_OUT) {
  test(`writes made on pagehide survive when ${how}`, async (t) => {
    const home = makeHome(t);
    const first = await startPelko(t, { home });
    const stamp = `written ${Date.now()}`;
    await first.run((stamp) => {
      // Many writes, so the last ones are still on their way when the page is gone.
      addEventListener("pagehide", () => {
        for (let i = 0; i < 5000; i++) localStorage.setItem(`e2e-pagehide-${i}`, stamp);
      });
    }, stamp);
    await exit(first);
    await first.quit();

    const second = await startPelko(t, { home });
    const kept = await second.run(
      (stamp) =>
        [...Array(5000).keys()].filter((i) => localStorage.getItem(`e2e-pagehide-${i}`) === stamp),
      stamp,
    );
    assert.equal(kept.length, 5000);
  });
}

test("a page that never finishes does not keep the program from ending", async (t) => {
  const pelko = await startPelko(t);
  await pelko.run(() => {
    setTimeout(() => {
      for (;;);
    }, 0);
  });
  await pelko.terminate();
});
