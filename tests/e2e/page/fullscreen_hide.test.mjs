// Hidden for a full-screen window means gone: within 300 ms of another
// program's full-screen window coming on the screen, the program's window is
// withdrawn (unmapped) and none of its pixels shows; within 300 ms of that
// window going, it is back as it was. Twenty times in a row, under whichever
// window manager and compositor the sandbox runs (scripts/test runs this file
// under each of its desktops).
import assert from "node:assert/strict";
import { execFile, execFileSync, spawn } from "node:child_process";
import { once } from "node:events";
import { createInterface } from "node:readline";
import { test } from "node:test";
import { promisify } from "node:util";
import { pastStartupGreeting, startPelko, TEST_WINDOW, until } from "./lib/pelko.mjs";
import { DEADLINE_MS } from "./lib/deadline.mjs";
import { pageAtRest } from "./lib/screen.mjs";

const ROUNDS = 20;
const LIMIT_MS = 300;
const FULL_SCREEN_COLOUR = "5c3566";
const DESKTOP_COLOUR = "3a6ea5";
/**
 * The lines a process writes, each with the moment it came; next(wanted)
 * answers the time of the next line that holds wanted, waiting for it.
 */
function timedLines(child, what) {
  const lines = [];
  let waiting = null;
  createInterface({ input: child.stdout }).on("line", (text) => {
    lines.push({ text, at: performance.now() });
    waiting?.();
  });
  return {
    async next(wanted, timeoutMs = DEADLINE_MS) {
      const deadline = performance.now() + timeoutMs;
      for (;;) {
        const found = lines.findIndex((line) => line.text.includes(wanted));
        if (found >= 0) return lines.splice(0, found + 1)[found].at;
        const left = deadline - performance.now();
        if (left <= 0) throw new Error(`no "${wanted}" from ${what}`);
        await new Promise((done) => {
          const timer = setTimeout(done, left);
          waiting = () => {
            clearTimeout(timer);
            done();
          };
        });
      }
    },
  };
}

/** A box of the screen as it shows, 3 bytes a pixel. */
async function capture({ x, y, width, height }) {
  const { stdout } = await promisify(execFile)(
    "import",
    ["-window", "root", "-crop", `${width}x${height}+${x}+${y}`, "-depth", "8", "rgb:-"],
    { encoding: "buffer", maxBuffer: 16 * 1024 * 1024 },
  );
  return stdout;
}

/** How many pixels of a capture are the colour "rrggbb". */
function pixelsOf(bytes, colour) {
  const rgb = Buffer.from(colour, "hex");
  let count = 0;
  for (let i = 0; i + 2 < bytes.length; i += 3) if (bytes.subarray(i, i + 3).equals(rgb)) count++;
  return count;
}

/** The middle of a box: the plain body of the pill, between the pet and the clock. */
function middleOf({ x, y, width, height }) {
  return {
    x: x + Math.round(width * 0.4),
    y: y + Math.round(height * 0.3),
    width: Math.round(width * 0.2),
    height: Math.round(height * 0.4),
  };
}

/** The share of a capture's pixels that are as dark as the pill's body. */
function darkShare(bytes) {
  let dark = 0;
  for (let i = 0; i + 2 < bytes.length; i += 3)
    if (Math.max(bytes[i], bytes[i + 1], bytes[i + 2]) < 48) dark++;
  return dark / (bytes.length / 3);
}

function mapState(id) {
  return execFileSync("xwininfo", ["-id", id], { encoding: "utf8" }).match(/Map State: (\w+)/)[1];
}

test("a full-screen window withdraws the program at once, and its end brings it back", async (t) => {
  const pelko = await startPelko(t);
  await pastStartupGreeting(pelko);
  const id = pelko.windowId();
  // The pill and the pet in it, in screen px (the overlay starts at the screen's corner).
  const pill = await pelko.run(() => {
    const box = document.querySelector(".pelko-island").getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    return {
      x: Math.round(box.left * ratio),
      y: Math.round(box.top * ratio),
      width: Math.round(box.width * ratio),
      height: Math.round(box.height * ratio),
    };
  });
  const body = middleOf(pill);
  // Without a compositor the root's own colour shows where no window is (the
  // compositors here show light greys): never as dark as the pill.
  execFileSync("xsetroot", ["-solid", `#${DESKTOP_COLOUR}`]);
  t.after(() => execFileSync("xsetroot", ["-solid", "black"]));

  const structure = spawn("xev", ["-id", id, "-event", "structure"], {
    stdio: ["ignore", "pipe", "ignore"],
  });
  t.after(() => structure.kill());
  const mapping = timedLines(structure, "xev on the program's window");

  // Each round's times in ms: the X server's map state, timed by its own
  // events, and the screen as a capture of it first showed the change (each
  // capture takes a while: an upper bound).
  const times = { unmapped: [], clean: [], mapped: [], drawn: [] };
  const screenShows = (box, check, what) =>
    until(async () => check(await capture(box)), what).then(() => performance.now());
  for (let round = 1; round <= ROUNDS; round++) {
    // Each round starts from a pill at rest, as a full-screen window mostly
    // finds it: on a slow machine the frames of a pill still settling (after
    // the greeting, or just back) keep the window manager, whose word the
    // program waits for, from answering in time.
    await pelko.waitFor(`async () => (${pageAtRest})()`, {
      what: `round ${round}: the pill at rest`,
    });
    const player = spawn(
      TEST_WINDOW,
      [
        "--title",
        "full screen player",
        "--fullscreen",
        "--say-shown",
        "--colour",
        FULL_SCREEN_COLOUR,
      ],
      { stdio: ["ignore", "pipe", "ignore"] },
    );
    t.after(() => player.kill());
    const onScreenAt = await timedLines(player, "the full-screen window").next("shown");
    times.unmapped.push((await mapping.next("UnmapNotify")) - onScreenAt);
    assert.equal(mapState(id), "IsUnMapped", `round ${round}`);
    const everyPixel = pill.width * pill.height;
    const cleanAt = await screenShows(
      pill,
      (pixels) => pixelsOf(pixels, FULL_SCREEN_COLOUR) === everyPixel,
      `round ${round}: only the full-screen window where the pill was`,
    );
    times.clean.push(cleanAt - onScreenAt);

    player.kill();
    await once(player, "exit");
    const goneAt = performance.now();
    times.mapped.push((await mapping.next("MapNotify")) - goneAt);
    assert.equal(mapState(id), "IsViewable", `round ${round}`);
    // Mostly: what the page no longer draws may stay on the pill a while.
    const drawnAt = await screenShows(
      body,
      (pixels) => darkShare(pixels) > 0.7,
      `round ${round}: the pill back`,
    );
    times.drawn.push(drawnAt - goneAt);
  }
  for (const [name, list] of Object.entries(times))
    t.diagnostic(`${name} after (ms): ${list.map(Math.round).join(" ")}`);
  assert.ok(Math.max(...times.unmapped) <= LIMIT_MS, "withdrawn too late");
  assert.ok(Math.max(...times.mapped) <= LIMIT_MS, "back too late");
});

test("with auto-hide switched off the program stays over a full-screen window", async (t) => {
  const pelko = await startPelko(t);
  await pelko.waitFor(() => document.getElementById("setting-fullscreen-hide"), {
    what: "the settings",
  });
  await pelko.run(() => {
    const box = document.getElementById("setting-fullscreen-hide");
    box.checked = false;
    box.dispatchEvent(new Event("change", { bubbles: true }));
  });
  // The page's calls are served in turn: once this one is answered, so is the switch.
  await pelko.invoke("is_store_package");
  const id = pelko.windowId();
  const changes = await pelko.listen("fullscreen-changed");
  const player = spawn(
    TEST_WINDOW,
    ["--title", "full screen player", "--fullscreen", "--colour", FULL_SCREEN_COLOUR],
    { stdio: "ignore" },
  );
  t.after(() => player.kill());
  // The program withdraws the window, when it does, before the page hears of full screen.
  assert.equal(await changes.next(), true);
  assert.equal(mapState(id), "IsViewable");
});
