// The desktop's X server is outside input too: hostile root properties must
// not bring the program down, and a server that dies must end it with a
// report in the start-up log, every time, whether the page is busy or not.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { launch, makeHome, startPelko } from "./lib/pelko.mjs";
import { descendants, endProcesses, waitForExit } from "./lib/processes.mjs";
import { DEADLINE_MS } from "./lib/deadline.mjs";

const WORK_AREA_PROPERTIES = ["_NET_CURRENT_DESKTOP", "_NET_WORKAREA", "_GTK_WORKAREAS_D0"];

/** The root property's 32-bit items as xprop prints them, or null when unset. */
function rootCardinals(name) {
  const line = execFileSync("xprop", ["-root", "-notype", name], {
    encoding: "utf8",
    stdio: ["ignore", "pipe", "ignore"],
  });
  const match = line.match(/=\s*(.*)$/m);
  return match ? match[1].trim() : null;
}

function setRootCardinals(name, items) {
  execFileSync("xprop", ["-root", "-f", name, "32c", "-set", name, items]);
}

function removeRootProperty(name) {
  execFileSync("xprop", ["-root", "-remove", name], { stdio: "ignore" });
}

test("a desktop number beyond every work area leaves the whole monitor", async (t) => {
  const saved = WORK_AREA_PROPERTIES.map((name) => [name, rootCardinals(name)]);
  t.after(() => {
    for (const [name, items] of saved) {
      if (items === null) removeRootProperty(name);
      else setRootCardinals(name, items);
    }
  });
  setRootCardinals("_NET_CURRENT_DESKTOP", "4294967295");
  removeRootProperty("_NET_WORKAREA");
  removeRootProperty("_GTK_WORKAREAS_D0");

  // The page asks for the work area while it starts.
  const pelko = await startPelko(t);
  const area = await pelko.invoke("get_work_area");
  assert.deepEqual([area.x, area.y, area.width, area.height], [0, 0, 1920, 1080]);
  assert.equal((await pelko.invoke("get_cursor_pos")).length, 2);
});

/** An X server of the test's own, so killing it leaves the sandbox's alone. */
async function startXServer() {
  const server = spawn(
    "Xvfb",
    ["-displayfd", "3", "-screen", "0", "1280x720x24", "-nolisten", "tcp", "+extension", "RANDR"],
    { stdio: ["ignore", "ignore", "ignore", "pipe"] },
  );
  let text = "";
  for await (const chunk of server.stdio[3]) {
    text += chunk;
    if (text.includes("\n")) break;
  }
  assert.match(text, /^\d+\n/, "Xvfb did not say its display");
  return { display: `:${text.trim()}`, server };
}

/**
 * Starts the program on a server of its own, lets the page call
 * pollCommands every few milliseconds (none: an idle page), kills the
 * server and answers the start-up log once the program has ended.
 */
async function loseTheServer(t, pollCommands) {
  const { display, server } = await startXServer();
  const home = makeHome(t);
  const pelko = await launch({ home, env: { DISPLAY: display } });
  try {
    await pelko.waitFor(() => document.readyState === "complete" && !!window.__PELKO__);
    if (pollCommands.length > 0) {
      await pelko.run((commands) => {
        window.__answers = 0;
        setInterval(() => {
          for (const command of commands) {
            window.__PELKO__.core.invoke(command).then(() => window.__answers++);
          }
        }, 4);
      }, pollCommands);
      await pelko.waitFor(() => window.__answers > 50);
    }
    const program = pelko.pid;
    assert.ok(program, "the program's process was found");
    server.kill("SIGKILL");
    assert.ok(
      await waitForExit(program, DEADLINE_MS),
      "the program still runs without its X server",
    );
    const log = join(home.env.TMPDIR, "pelko_startup.log");
    assert.ok(existsSync(log), "no report in the start-up log");
    return readFileSync(log, "utf8");
  } finally {
    pelko.quitted = true;
    server.kill("SIGKILL");
    await endProcesses(descendants(pelko.driver.pid));
    await pelko.driver.stop();
  }
}

for (const [what, commands] of [
  ["while the page polls the pointer and the work area", ["get_cursor_pos", "get_work_area"]],
  ["while the page is idle", []],
]) {
  test(`losing the X server ${what} ends the program with a report`, async (t) => {
    for (let round = 0; round < 3; round++) {
      const report = await loseTheServer(t, commands);
      assert.match(report, /^PANIC: /, `round ${round}`);
      assert.match(report, /lost the connection to the X server/, `round ${round}`);
    }
  });
}
