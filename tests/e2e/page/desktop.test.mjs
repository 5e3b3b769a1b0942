// The program on a desktop as a user meets it, under whichever window manager
// and compositor the sandbox runs (scripts/test runs this file under several):
// clicks beside the pet reach the window beneath it, clicks on the pill and
// typing reach the page, the overlay stays above the windows the user raises,
// it follows a change of the screen's mode, and it offers no media player.
import assert from "node:assert/strict";
import { execFileSync, spawn, spawnSync } from "node:child_process";
import { test } from "node:test";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { findWindow, pastStartupGreeting, startPelko, until, windowBox } from "./lib/pelko.mjs";
import { descendants } from "./lib/processes.mjs";
import { boxOnScreen, centre, clickAt, countPillPresses } from "./lib/pointer.mjs";

const CATCHER = "Click catcher";

test("the program starts without warnings of its libraries", async (t) => {
  const pelko = await startPelko(t);
  // By the end of the greeting the window, the page and the tray are all up.
  await pastStartupGreeting(pelko);
  // The program writes to the driver's log, as the driver started it.
  const log = readFileSync(join(pelko.home.home, "driver.log"), "utf8");
  assert.deepEqual(
    log.split("\n").filter((line) => /(CRITICAL|WARNING) \*\*/.test(line)),
    [],
  );
});

/**
 * A plain window that counts the button and key presses it gets (xev prints
 * each); asked for at geometry, placed wherever the window manager likes.
 */
async function openClickCatcher(t, geometry) {
  const xev = spawn(
    "xev",
    ["-name", CATCHER, "-geometry", geometry, "-event", "button", "-event", "keyboard"],
    { stdio: ["ignore", "pipe", "ignore"] },
  );
  t.after(() => xev.kill());
  const catcher = { presses: 0, keys: 0 };
  xev.stdout.setEncoding("utf8");
  xev.stdout.on("data", (text) => {
    catcher.presses += text.split("ButtonPress event").length - 1;
    catcher.keys += text.split("KeyPress event").length - 1;
  });
  catcher.box = windowBox(await findWindow(["--onlyvisible", "--name", `^${CATCHER}$`]));
  return catcher;
}

function inside(box, point) {
  return (
    point.x >= box.x &&
    point.y >= box.y &&
    point.x < box.x + box.width &&
    point.y < box.y + box.height
  );
}

/** The screen's colour at a point as the screen shows it, "#RRGGBB". */
function screenColour({ x, y }) {
  const line = execFileSync(
    "import",
    ["-window", "root", "-crop", `1x1+${x}+${y}`, "-depth", "8", "txt:-"],
    { encoding: "utf8" },
  ).split("\n")[1];
  return line.match(/#[0-9A-F]{6}/i)[0].toUpperCase();
}

/** Dark as the pill is, unlike the white of a plain window. */
function isDark(colour) {
  const value = parseInt(colour.slice(1), 16);
  return ((value >> 16) & 255) + ((value >> 8) & 255) + (value & 255) < 3 * 80;
}

test("a click beside the free pet reaches the window beneath; the pill takes its own and stays on top", async (t) => {
  const pelko = await startPelko(t);
  const catcher = await openClickCatcher(t, "1500x560+200+400");
  await pelko.run(() => window.pelko.app.setMode("free"));
  await pelko.waitFor(() => window.pelko.pet.getLocation() === "free", { what: "the free pet" });
  const pet = await boxOnScreen(pelko, ".pelko-pet-container.full-mode");

  // Beside the pet (which may stand on the catcher), where the catcher lies.
  const middle = { x: Math.round(pet.x + pet.width / 2), y: Math.round(pet.y + pet.height / 2) };
  const beside = [
    { x: Math.round(pet.x - 60), y: middle.y },
    { x: Math.round(pet.x + pet.width + 60), y: middle.y },
    { x: middle.x, y: Math.round(pet.y + pet.height + 60) },
  ].find((point) => inside(catcher.box, point));
  assert.ok(beside, `a point beside the pet ${JSON.stringify(pet)} lies on the catcher`);
  // Set-up makes the window let clicks through only once it runs.
  assert.ok(
    await until(() => {
      clickAt(beside);
      return catcher.presses > 0;
    }, "a click beside the pet on the window beneath"),
  );

  // The catcher was clicked (and raised, by most window managers); the pill
  // still shows above it and takes its own clicks.
  await pelko.run(() => window.pelko.app.setMode("island"));
  await pelko.waitFor(() => window.pelko.pet.getLocation() === "inIsland", {
    what: "the pet back in the island",
  });
  await countPillPresses(pelko);
  const pill = centre(await boxOnScreen(pelko, ".pelko-island"));
  const pressed = catcher.presses;
  await until(() => {
    clickAt(pill);
    return pelko.run(() => window.__e2ePillPresses > 0);
  }, "a click on the pill in the page");
  assert.equal(catcher.presses, pressed, "no click on the pill reached the window beneath");
});

test("the overlay stays above a window the user raises over it", async (t) => {
  const pelko = await startPelko(t);
  const pillBox = await boxOnScreen(pelko, ".pelko-island");
  // A point of the pill's black background, left of its clock.
  const pill = { x: Math.round(pillBox.x + pillBox.width * 0.6), y: centre(pillBox).y };
  const catcher = await openClickCatcher(t, `600x300+${pill.x - 300}+0`);
  // Wherever the window manager put it, the window is moved under the pill and raised.
  const id = await findWindow(["--name", `^${CATCHER}$`]);
  execFileSync("xdotool", ["windowmove", "--sync", id, String(pill.x - 300), String(pill.y - 20)]);
  execFileSync("xdotool", ["windowactivate", "--sync", id, "windowraise", id]);
  const beside = { x: pill.x, y: Math.round(pillBox.y + pillBox.height + 60) };
  await until(() => !isDark(screenColour(beside)), "the raised window on the screen");
  await until(() => isDark(screenColour(pill)), "the pill shown over the raised window");
  assert.ok(catcher.presses === 0);
});

test("the overlay shows on every desktop", async (t) => {
  const pelko = await startPelko(t);
  const desktops = Number(execFileSync("xdotool", ["get_num_desktops"], { encoding: "utf8" }));
  assert.ok(desktops > 1, "the window manager offers more than one desktop");
  const current = execFileSync("xdotool", ["get_desktop"], { encoding: "utf8" }).trim();
  t.after(() => execFileSync("xdotool", ["set_desktop", current]));
  execFileSync("xdotool", ["set_desktop", String(desktops - 1)]);
  await until(
    () =>
      execFileSync("xdotool", ["get_desktop"], { encoding: "utf8" }).trim() ===
      String(desktops - 1),
    "the last desktop",
  );
  const info = execFileSync("xwininfo", ["-id", pelko.windowId()], { encoding: "utf8" });
  assert.match(info, /Map State: IsViewable/);
});

test("text typed into the memo arrives in the page", async (t) => {
  const pelko = await startPelko(t);
  // The greeting's read-out would close the memo, and the keyboard would go back.
  await pastStartupGreeting(pelko);
  await pelko.run(() => window.pelko.island.setState("memo"));
  await pelko.waitFor(
    () => document.getElementById("memo-textarea")?.getBoundingClientRect().height > 40,
    { what: "the open memo" },
  );
  const memo = centre(await boxOnScreen(pelko, "#memo-textarea"));
  await until(async () => {
    execFileSync("xdotool", ["mousemove", String(memo.x), String(memo.y)]);
    await new Promise((done) => setTimeout(done, 100));
    clickAt(memo);
    return pelko.run(() => document.activeElement?.id === "memo-textarea");
  }, "the memo focused by a click");
  execFileSync("xdotool", ["type", "--delay", "40", "typed on the desktop"]);
  await pelko.waitFor(
    () => document.getElementById("memo-textarea").value === "typed on the desktop",
    { what: "the typed text in the memo" },
  );
});

test("after typing into the page, a click on another window lets typing reach that window", async (t) => {
  const pelko = await startPelko(t);
  const catcher = await openClickCatcher(t, "600x300+200+500");
  const point = centre(catcher.box);
  clickAt(point);
  // The open hub takes the keyboard, as it does to let the user type there.
  await pelko.run(() => window.pelko.island.setState("expanded"));
  await pelko.waitFor(() => document.hasFocus(), { what: "the page with the keyboard" });
  execFileSync("xdotool", ["key", "a"]);
  assert.equal(catcher.keys, 0, "the key went to the page");
  clickAt(point);
  await until(() => {
    execFileSync("xdotool", ["key", "a"]);
    return catcher.keys > 0;
  }, "a key on the window clicked last");
});

/** The connected output and its current mode, as xrandr tells them. */
function currentOutput() {
  const text = execFileSync("xrandr", { encoding: "utf8" });
  const match = text.match(/^(\S+) connected.*?(\d+)x(\d+)\+/m);
  return { name: match[1], width: Number(match[2]), height: Number(match[3]) };
}

test("when the screen's mode changes, the window and the pill follow", async (t) => {
  const pelko = await startPelko(t);
  const output = currentOutput();
  const mode = "1366x768";
  const xrandr = (...args) => execFileSync("xrandr", args, { stdio: "ignore" });
  xrandr("--newmode", mode, "85.25", "1366", "1440", "1576", "1784", "768", "771", "781", "798");
  xrandr("--addmode", output.name, mode);
  t.after(() => {
    xrandr("--output", output.name, "--mode", `${output.width}x${output.height}`);
    xrandr("--delmode", output.name, mode);
    xrandr("--rmmode", mode);
  });
  xrandr("--output", output.name, "--mode", mode);

  await until(() => {
    const info = execFileSync("xwininfo", ["-id", pelko.windowId()], { encoding: "utf8" });
    return /Width: 1366\b/.test(info) && /Height: 768\b/.test(info);
  }, "the window covering the new mode");
  await pelko.waitFor(
    () => {
      const box = document.querySelector(".pelko-island").getBoundingClientRect();
      return window.innerWidth === 1366 && Math.abs(box.left + box.width / 2 - 683) <= 1;
    },
    { what: "the pill centred on the new width" },
  );
});

/** The media players on the session bus, by name, with the id of their process. */
function mediaPlayers() {
  const call = (method, ...args) =>
    execFileSync(
      "dbus-send",
      [
        "--session",
        "--print-reply",
        "--dest=org.freedesktop.DBus",
        "/org/freedesktop/DBus",
        `org.freedesktop.DBus.${method}`,
        ...args,
      ],
      { encoding: "utf8" },
    );
  const names = [...call("ListNames").matchAll(/"(org\.mpris\.MediaPlayer2\.[^"]+)"/g)].map(
    (match) => match[1],
  );
  return names.map((name) => ({
    name,
    pid: Number(call("GetConnectionUnixProcessID", `string:${name}`).match(/uint32 (\d+)/)[1]),
  }));
}

test("sounds of the page leave no media player of the program's on the bus", async (t) => {
  const pelko = await startPelko(t);
  await pelko.run(() => {
    const context = new AudioContext();
    const tone = context.createOscillator();
    const gain = context.createGain();
    gain.gain.value = 0.05;
    tone.connect(gain).connect(context.destination);
    tone.start();
    window.__e2eAudio = context;
  });
  // Players register as playback starts; a second of it is well past that.
  await pelko.waitFor(() => window.__e2eAudio.currentTime > 1, { what: "a second of sound" });
  const own = new Set([pelko.pid, ...descendants(pelko.pid).map((p) => p.pid)]);
  const players = mediaPlayers();
  assert.deepEqual(
    players.filter((player) => own.has(player.pid)),
    [],
    "players of the program's processes",
  );
  // It says "No players found" and fails when there are none.
  const listed = spawnSync("playerctl", ["-l"], { encoding: "utf8" });
  assert.doesNotMatch(listed.stdout, /webkit|pelko/i);
});
