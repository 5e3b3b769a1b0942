// Clicks and the keyboard as a user meets them, under whichever window manager
// the sandbox runs (scripts/test runs this file under all of them): the
// window's X input region is the page's rectangles, so a click that comes with
// the pointer reaches the pill and every other click what lies beneath; the
// keyboard goes back to the terminal the user typed in once Pelko's typing
// views close (a line typed at once after the Escape that closes the first
// view after start arrives whole), and clicking a terminal focuses it (also
// terminals that were open before Pelko started, a second after its window
// maps, as it starts and restarts); pointer input inside Pelko's own views
// and popups leaves the keyboard with them.
//
// PELKO_STARTS (default 2: a first start and a restart) and PELKO_TRIALS
// (unset: that check is left out) run the timing checks many times, by hand
// and under load, and print what they measured.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";
import {
  islandIs,
  launch,
  makeHome,
  openMemo,
  pastStartupGreeting,
  startPelko,
  TEST_WINDOW,
  until,
  windowBox,
} from "./lib/pelko.mjs";
import { DEADLINE_MS } from "./lib/deadline.mjs";
import {
  boxOnScreen,
  centre,
  clickAt,
  countPillPresses,
  inputRegion,
  mappedTopWindow,
  pillPoint,
  samePixels,
  topWindows,
} from "./lib/pointer.mjs";
import { focusedWindow, openTerminal, typeInto } from "./lib/terminal.mjs";

/** The same, or "" for the moments no window has it. */
function focusedWindowOrNone() {
  try {
    return execFileSync("xdotool", ["getwindowfocus"], {
      encoding: "utf8",
      stdio: ["ignore", "pipe", "ignore"],
    }).trim();
  } catch {
    return "";
  }
}

/**
 * Escape, then at once a line typed as a quick hand does (60 ms a key); waits
 * for the line's end in the terminal. Answers what arrived (the whole line
 * only if the keyboard was back before the first key) and how long after
 * Escape was sent the terminal was seen with the keyboard. Sent is once the
 * tool that sends it has ended: on a loaded machine the tool alone can take
 * over a second to start.
 */
async function escapeAndType(terminal, line) {
  const before = terminal.typed().length;
  execFileSync("xdotool", ["key", "Escape"]);
  const sent = Date.now();
  const typist = spawn("xdotool", ["type", "--delay", "60", `${line}\n`], { stdio: "ignore" });
  const typed = new Promise((done) => typist.on("exit", done));
  let back = null;
  while (back === null && Date.now() - sent < DEADLINE_MS) {
    if (focusedWindowOrNone() === terminal.id) back = Date.now() - sent;
    else await sleep(5);
  }
  await typed;
  await until(
    () => terminal.typed().slice(before).includes("\n"),
    `a line's end typed into ${terminal.title}`,
  );
  return { arrived: terminal.typed().slice(before), back };
}

/** Opens the hub with a click on the pill and waits until it has the keyboard at its full size. */
async function openHub(pelko) {
  clickAt(await pillPoint(pelko));
  await islandIs(pelko, "expanded");
  await pelko.waitFor(() => document.hasFocus(), { what: "the page with the keyboard" });
  await pelko.waitFor(
    () => document.querySelector(".pelko-island").getBoundingClientRect().height >= 470,
    { what: "the hub at its full size" },
  );
}

test("the window's input region is the page's rectangles", async (t) => {
  const pelko = await startPelko(t);
  await pastStartupGreeting(pelko);
  const origin = pelko.screenOrigin();
  // The island's own rectangle: the pill with the tracker's small margin,
  // once the pill has come to rest after the greeting.
  await until(async () => {
    const pill = await boxOnScreen(pelko, ".pelko-island");
    const region = inputRegion(pelko.windowId());
    if (region.length !== 1) return false;
    const [{ x, y, width, height }] = region.map((r) => ({
      ...r,
      x: r.x + origin.x,
      y: r.y + origin.y,
    }));
    const margin = (inner, outer) => inner >= 0 && inner <= 8 && outer >= 0 && outer <= 8;
    return (
      margin(pill.x - x, x + width - (pill.x + pill.width)) &&
      margin(pill.y - y, y + height - (pill.y + pill.height))
    );
  }, "the window's input region around the pill");

  // Rectangles of the page's own choosing, in logical pixels: rounded
  // outward, edges included; one with a negative size holds nothing.
  assert.equal(await pelko.run(() => window.devicePixelRatio || 1), 1, "the sandbox's scale");
  const sent = [
    { x: 100.5, y: 200.25, width: 50, height: 20.5 },
    [400, 300, 0, 0],
    [10, 10, -5, 5],
  ];
  const expected = [
    { x: 100, y: 200, width: 51, height: 21 },
    { x: 400, y: 300, width: 1, height: 1 },
  ];
  // Sent again each round: the page replaces them whenever the pill moves.
  await until(async () => {
    await pelko.invoke("set_hit_regions", { windowLabel: "main", regions: sent });
    return samePixels(inputRegion(pelko.windowId()), expected);
  }, "the window's input region from the rectangles sent");
});

test("a click that comes with the pointer reaches the pill, ten times out of ten", async (t) => {
  const pelko = await startPelko(t);
  await pastStartupGreeting(pelko);
  const pill = await pillPoint(pelko);
  await countPillPresses(pelko);
  for (let round = 1; round <= 10; round++) {
    execFileSync("xdotool", ["mousemove", "300", "700"]);
    await islandIs(pelko, "idle");
    clickAt(pill);
    await islandIs(pelko, "expanded");
    assert.equal(await pelko.run(() => window.__e2ePillPresses), round);
    await pelko.run(() => window.pelko.island.setState("idle"));
  }
});

test("once the memo or the hub closes, typing goes on in the terminal that had the keyboard", async (t) => {
  const pelko = await startPelko(t);
  await pastStartupGreeting(pelko);
  const terminal = await openTerminal(t, "Typing target", "80x12+200+500");
  clickAt(terminal.centre());
  await typeInto(terminal, "before");

  // The quick memo by its shortcut takes the keyboard; Escape closes it.
  await openMemo(pelko);
  execFileSync("xdotool", ["type", "note"]);
  await pelko.waitFor(() => document.getElementById("memo-textarea").value === "note", {
    what: "the note in the memo",
  });
  // The first close after start, a line typed right after it.
  assert.equal((await escapeAndType(terminal, "after escape")).arrived, "after escape\n");
  await islandIs(pelko, "idle");

  // The same shortcut closes it again.
  execFileSync("xdotool", ["key", "ctrl+shift+n"]);
  await islandIs(pelko, "memo");
  await pelko.waitFor(() => document.hasFocus(), { what: "the page with the keyboard" });
  execFileSync("xdotool", ["key", "ctrl+shift+n"]);
  await islandIs(pelko, "idle");
  await typeInto(terminal, "after the shortcut");

  // The hub, opened by a click on the pill and closed by its collapse button.
  await openHub(pelko);
  clickAt(centre(await boxOnScreen(pelko, "#btn-collapse-island")));
  await islandIs(pelko, "idle");
  await typeInto(terminal, "after the hub");

  assert.equal(await pelko.run(() => document.getElementById("memo-textarea").value), "note");
});

test("after the pointer passed over the pill, clicking a terminal focuses it", async (t) => {
  const pelko = await startPelko(t);
  await pastStartupGreeting(pelko);
  const first = await openTerminal(t, "First terminal", "60x10+100+500");
  const second = await openTerminal(t, "Second terminal", "60x10+1100+500");
  clickAt(first.centre());
  await typeInto(first, "one");

  const pill = await pillPoint(pelko);
  execFileSync("xdotool", ["mousemove", String(pill.x), String(pill.y)]);
  await islandIs(pelko, "peek");
  clickAt(second.centre());
  await typeInto(second, "two");
  clickAt(first.centre());
  await typeInto(first, "three");
  // While the hub holds the keyboard, a click on a terminal gives it to that terminal.
  await pelko.run(() => window.pelko.island.setState("expanded"));
  await pelko.waitFor(() => document.hasFocus(), { what: "the page with the keyboard" });
  clickAt(second.centre());
  await typeInto(second, "four");
});

/** Whether the window is on screen; false once it is gone. */
function isViewable(id) {
  try {
    const info = execFileSync("xwininfo", ["-id", id], { encoding: "utf8", stdio: "pipe" });
    return /Map State: IsViewable/.test(info);
  } catch {
    return false;
  }
}

/** One wheel step down at that point, as the user's hand does it: the pointer moves there first. */
function wheelAt({ x, y }) {
  execFileSync("xdotool", ["mousemove", String(x), String(y), "click", "5"]);
}

const STARTS = Number(process.env.PELKO_STARTS ?? 2);

/**
 * The moments Pelko's window maps, as the X server tells them to a listener
 * on the root window: listening() once it hears, next() the time
 * (Date.now()) of the next map of Pelko's unmanaged window, clear() forgets
 * the maps not yet asked for.
 */
function watchPelkoMaps(t) {
  const xev = spawn("stdbuf", ["-oL", "xev", "-root", "-event", "substructure"], {
    stdio: ["ignore", "pipe", "ignore"],
  });
  t.after(() => xev.kill());
  let heard = false;
  let maps = [];
  const others = [];
  let mapNotify = false;
  let rest = "";
  xev.stdout.setEncoding("utf8");
  xev.stdout.on("data", (chunk) => {
    const at = Date.now();
    const lines = (rest + chunk).split("\n");
    rest = lines.pop();
    for (const line of lines) {
      const window = mapNotify && line.match(/window (0x[0-9a-f]+), override YES/)?.[1];
      if (mapNotify) heard = true;
      mapNotify = line.startsWith("MapNotify event");
      if (!window) continue;
      const name = windowName(window);
      if (name === "Pelko") maps.push(at);
      else others.push(`${window} "${name}"`);
    }
  });
  return {
    listening: () => until(() => heard, "the root window's listener hearing a map"),
    next: () =>
      until(() => maps.shift(), "Pelko's window mapped").catch((error) => {
        throw new Error(`${error.message}; other unmanaged windows mapped: ${others.join(", ")}`);
      }),
    clear: () => (maps = []),
  };
}

function windowName(id) {
  try {
    return execFileSync("xdotool", ["getwindowname", id], {
      encoding: "utf8",
      stdio: ["ignore", "pipe", "ignore"],
    }).trim();
  } catch {
    return ""; // gone already
  }
}

/**
 * One click on the terminal a second after Pelko's window mapped, as a user
 * who clicks once and types; answers how long the keyboard took to reach
 * the terminal. Mutter takes a click on a window below an unmanaged one for
 * a click on that one until it has drawn it once after its map, and then
 * focuses nothing: the keyboard never comes.
 */
async function clickAfterMap(what, mappedAt, terminal) {
  await sleep(Math.max(0, mappedAt + 1000 - Date.now()));
  const clickedAt = Date.now();
  clickAt(terminal.centre());
  await until(
    () => focusedWindow() === terminal.id,
    `the keyboard on ${terminal.title}, clicked a second after the map (${what}, at ${new Date(clickedAt).toISOString()})`,
  );
  return { what, afterMap: clickedAt - mappedAt, focused: Date.now() - clickedAt };
}

test("terminals open before Pelko take a click a second after its window maps: as it starts, restarts and shows again", async (t) => {
  const maps = watchPelkoMaps(t);
  const first = await openTerminal(t, "Earlier first", "60x10+100+500");
  const second = await openTerminal(t, "Earlier second", "60x10+1100+500");
  await maps.listening();
  clickAt(first.centre());
  await typeInto(first, "before pelko");

  // The first start, then restarts: the copy that runs ends and the next starts at once.
  const home = makeHome(t);
  const clicks = [];
  let pelko = null;
  for (let start = 1; start <= STARTS; start++) {
    await pelko?.quit();
    maps.clear();
    const launched = launch({ home });
    launched.catch(() => {}); // told below, once the map has been waited for
    clicks.push(await clickAfterMap(start === 1 ? "start" : "restart", await maps.next(), second));
    pelko = await launched;
    await typeInto(second, `start ${start}`);
    clickAt(first.centre());
    await typeInto(first, `back ${start}`);
  }
  await pastStartupGreeting(pelko);

  // A full-screen window withdraws the program; once it goes, the program is back.
  const id = pelko.windowId();
  const player = spawn(TEST_WINDOW, ["--title", "full screen player", "--fullscreen"], {
    stdio: "ignore",
  });
  t.after(() => player.kill());
  await until(() => !isViewable(id), "the program withdrawn for the full-screen window");
  maps.clear();
  player.kill();
  clicks.push(await clickAfterMap("shown again", await maps.next(), second));
  await typeInto(second, "three");
  clickAt(first.centre());
  await typeInto(first, "four");
  for (const { what, afterMap, focused } of clicks)
    t.diagnostic(
      `${what}: clicked ${afterMap} ms after the map, the keyboard there ${focused} ms later`,
    );
});

test("pointer input inside an open view keeps the keyboard there", async (t) => {
  const pelko = await startPelko(t);
  await pastStartupGreeting(pelko);
  const terminal = await openTerminal(t, "Bystander", "60x10+100+600");
  clickAt(terminal.centre());
  await typeInto(terminal, "start");

  // The hub, the first view after start: one wheel step over it, then Escape
  // closes it and a line typed right after reaches the terminal.
  await openHub(pelko);
  wheelAt(centre(await boxOnScreen(pelko, ".pelko-island")));
  assert.equal((await escapeAndType(terminal, "after the hub")).arrived, "after the hub\n");
  await islandIs(pelko, "idle");

  // The memo: type, one wheel step over it, type again.
  await openMemo(pelko);
  execFileSync("xdotool", ["type", "--delay", "20", "abc"]);
  await pelko.waitFor(() => document.getElementById("memo-textarea").value === "abc", {
    what: '"abc" in the memo',
  });
  wheelAt(centre(await boxOnScreen(pelko, "#memo-textarea")));
  execFileSync("xdotool", ["type", "--delay", "20", "def"]);
  execFileSync("xdotool", ["key", "Return"]);
  await pelko.waitFor(() => document.getElementById("memo-textarea").value.startsWith("abcdef"), {
    what: '"abcdef" in the memo',
  });
  execFileSync("xdotool", ["key", "Escape"]);
  await islandIs(pelko, "idle");
  await typeInto(terminal, "after the memo");

  // A choice from a drop-down's list (a popup window of its own), then typing.
  await openHub(pelko);
  clickAt(centre(await boxOnScreen(pelko, "#tab-btn-tools")));
  // Brought into the hub's view: the list of tools is longer than the hub.
  await pelko.waitFor(
    () => {
      const select = document.getElementById("reminder-minutes");
      const box = select?.getBoundingClientRect();
      if (!box || box.width === 0) return false;
      const hub = document.querySelector(".pelko-island").getBoundingClientRect();
      if (box.top < hub.top || box.bottom > hub.bottom) {
        select.scrollIntoView({ block: "center" });
        return false;
      }
      return select.value === "15";
    },
    { what: "the reminder's drop-down in the hub's view" },
  );
  const before = topWindows();
  const select = await boxOnScreen(pelko, "#reminder-minutes");
  clickAt(centre(select));
  const popup = await until(() => mappedTopWindow(before), "the drop-down's list on screen");
  const list = windowBox(popup);
  // The middle of its first of four rows, "5m", whatever padding the list has.
  clickAt({ x: Math.round(list.x + list.width / 2), y: Math.round(list.y + list.height / 8) });
  await pelko.waitFor(() => document.getElementById("reminder-minutes").value === "5", {
    what: "5 minutes chosen in the drop-down",
  });
  // Escape in the list closes the list alone: the hub keeps the keyboard.
  clickAt(centre(select));
  const again = await until(() => mappedTopWindow(before), "the drop-down's list on screen again");
  execFileSync("xdotool", ["key", "Escape"]);
  await until(() => !isViewable(again), "the drop-down's list closed by Escape");
  await islandIs(pelko, "expanded");
  await pelko.run(() => document.getElementById("reminder-input").focus());
  execFileSync("xdotool", ["type", "--delay", "20", "milk"]);
  await pelko.waitFor(() => document.getElementById("reminder-input").value === "milk", {
    what: '"milk" in the reminder field',
  });
  execFileSync("xdotool", ["key", "Escape"]);
  await islandIs(pelko, "idle");
  await typeInto(terminal, "after the tools");
  assert.equal(
    terminal.typed(),
    "start\nafter the hub\nafter the memo\nafter the tools\n",
    "nothing typed in a view reached the terminal",
  );
});

const TRIALS = Number(process.env.PELKO_TRIALS ?? 0);

test(
  "the first Escape after start gives the keyboard back before a line typed at once",
  { skip: TRIALS === 0 && "a measurement run by hand: PELKO_TRIALS=20" },
  async (t) => {
    const terminal = await openTerminal(t, "Typist", "80x12+200+600");
    for (const [view, open] of [
      ["hub", openHub],
      ["memo", openMemo],
    ]) {
      const backs = [];
      let whole = 0;
      for (let trial = 1; trial <= TRIALS; trial++) {
        const pelko = await startPelko(t);
        await pastStartupGreeting(pelko);
        clickAt(terminal.centre());
        await typeInto(terminal, `${view} ${trial}`);
        await open(pelko);
        const line = `typed after the ${view} ${trial}`;
        const { arrived, back } = await escapeAndType(terminal, line);
        if (arrived === `${line}\n`) whole++;
        else t.diagnostic(`${view} ${trial}: ${JSON.stringify(arrived)} arrived`);
        backs.push(back);
        await pelko.quit();
      }
      backs.sort((a, b) => a - b);
      t.diagnostic(
        `${view}: ${whole} of ${TRIALS} lines whole; the keyboard seen back ${backs.join(", ")} ms after Escape was sent`,
      );
      assert.ok(whole >= TRIALS - Math.floor(TRIALS / 20), `${view}: ${whole} of ${TRIALS} whole`);
      assert.ok(backs.at(-1) <= 300, `${view}: the keyboard back within 300 ms`);
    }
  },
);
