// Window and monitor commands, and an event round trip, from the page.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { test } from "node:test";
import { startPelko } from "./lib/pelko.mjs";

test("screen commands answer for the sandbox's one monitor", async (t) => {
  const pelko = await startPelko(t);
  assert.deepEqual(await pelko.invoke("get_work_area"), {
    x: 0,
    y: 0,
    width: 1920,
    height: 1080,
    scale_factor: 1,
  });
  execFileSync("xdotool", ["mousemove", "700", "400"]);
  assert.deepEqual(await pelko.invoke("get_cursor_pos"), [700, 400]);
  assert.equal(await pelko.invoke("focus_main_window"), null);
  assert.equal(await pelko.invoke("move_to_monitor", { monitorIndex: 0 }), null);
  await assert.rejects(pelko.invoke("move_to_monitor", { monitorIndex: 1 }), {
    message: "Invalid monitor index",
  });
  await assert.rejects(pelko.invoke("move_to_monitor", { monitorIndex: -1 }), {
    message: /^invalid args `monitorIndex` for command `move_to_monitor`/,
  });
});

test("a mode change comes back as an event, also when nothing changed", async (t) => {
  const pelko = await startPelko(t);
  const changes = await pelko.listen("mode-changed");
  assert.equal(await pelko.invoke("set_app_mode", { mode: "free" }), null);
  assert.equal(await pelko.invoke("set_app_mode", { mode: "free" }), null);
  assert.equal(await changes.next(), "free");
  assert.equal(await changes.next(), "free");
  await assert.rejects(pelko.invoke("set_app_mode", {}), {
    message: "command `set_app_mode` missing required key `mode`",
  });
});
