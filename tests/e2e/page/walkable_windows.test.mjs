// Another application's window reaches the page as a platform for the pet.
import assert from "node:assert/strict";
import { copyFileSync, mkdtempSync, rmSync } from "node:fs";
import { execFileSync, spawn } from "node:child_process";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";
import { startPelko, TEST_WINDOW } from "./lib/pelko.mjs";
import { DEADLINE_MS } from "./lib/deadline.mjs";

/** Opens a window of a program called name until the test ends; answers its X id. */
async function openWindow(t, name, title, geometry) {
  const folder = mkdtempSync(join(tmpdir(), "pelko-window-"));
  const program = join(folder, name);
  copyFileSync(TEST_WINDOW, program);
  const child = spawn(program, ["--title", title, "--geometry", geometry], { stdio: "ignore" });
  t.after(() => {
    child.kill();
    rmSync(folder, { recursive: true, force: true });
  });
  const deadline = Date.now() + DEADLINE_MS;
  for (;;) {
    try {
      return Number(
        execFileSync("xdotool", ["search", "--name", `^${title}$`])
          .toString()
          .trim(),
      );
    } catch (error) {
      if (Date.now() > deadline) throw error;
      await new Promise((done) => setTimeout(done, 50));
    }
  }
}

test("walkable-windows-updated carries a moved window's frame", async (t) => {
  const id = await openWindow(t, "slack", "Slack - walkable", "640x400+300+200");
  const pelko = await startPelko(t);
  const updates = await pelko.listen("walkable-windows-updated");
  execFileSync("xdotool", ["windowmove", String(id), "420", "260"]);

  let listed;
  while (!listed || listed.x === undefined) {
    const windows = await updates.next();
    listed = windows.find((window) => window.hwnd === id);
    if (listed) {
      const answered = await pelko.invoke("get_walkable_windows");
      if (JSON.stringify(answered.find((window) => window.hwnd === id)) !== JSON.stringify(listed))
        listed = undefined; // an event from before the move; the next one follows
    }
  }
  assert.equal(listed.title, "Slack - walkable");
  assert.equal(listed.process_name, "slack");
  // The client area at the requested place, inside the window manager's frame.
  const geometry = execFileSync("xdotool", ["getwindowgeometry", "--shell", String(id)])
    .toString()
    .split("\n")
    .reduce((all, line) => {
      const [key, value] = line.split("=");
      return value === undefined ? all : { ...all, [key]: Number(value) };
    }, {});
  assert.ok(listed.x <= geometry.X && listed.y < geometry.Y, JSON.stringify({ listed, geometry }));
  assert.ok(listed.width >= 640 && listed.height > 400, JSON.stringify(listed));
});
