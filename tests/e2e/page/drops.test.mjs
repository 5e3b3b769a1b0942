// Links, text and files dragged onto the program from others, as a file
// manager and a browser offer them, with a default browser that records what
// it is asked to open: a file lands on the shelf wherever on the island it is
// dropped, a link or text is refused (its source is told), only a text field
// takes them, and only a click sends an address to the browser.
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { pathToFileURL } from "node:url";
import { fakeDefaultApp } from "./lib/default-app.mjs";
import { dragAndDrop, startDragSource } from "./lib/drag.mjs";
import { makeHome, pastStartupGreeting, startPelko, until } from "./lib/pelko.mjs";
import { boxOnScreen, centre, clickAt, inputRegion } from "./lib/pointer.mjs";
import { inside } from "./lib/screen.mjs";

const LINK = "https://example.com/dropped-link";
const TEXT = "words dropped from an editor";

/** Shows an island state and answers the island's box on the screen once it stops changing. */
async function showIsland(pelko, state) {
  await pelko.run((state) => window.pelko.island.setState(state), state);
  return settledIsland(pelko);
}

/** The island's box on the screen once it stops changing size. */
async function settledIsland(pelko) {
  await pelko.waitFor(
    async () => {
      const box = () =>
        Object.values(document.querySelector(".pelko-island").getBoundingClientRect().toJSON())
          .map(Math.round)
          .join();
      const before = box();
      await new Promise((done) => setTimeout(done, 150));
      return before === box();
    },
    { what: "the island at rest" },
  );
  return boxOnScreen(pelko, ".pelko-island");
}

/** Waits until the window's input region holds a point of the screen. */
function windowTakes(pelko, point) {
  return until(() => {
    const origin = pelko.screenOrigin();
    const local = { x: point.x - origin.x, y: point.y - origin.y };
    return inputRegion(pelko.windowId()).some((rect) => inside(rect, local));
  }, `the window taking the pointer at ${point.x},${point.y}`);
}

/** The island's view that shows (the hovered pill is the idle one). */
const shownView = (pelko) =>
  pelko.run(() =>
    [...document.querySelector(".island-slot.active").classList].find((c) => c.startsWith("slot-")),
  );

const shelved = (pelko) =>
  pelko.run(() =>
    JSON.parse(localStorage.getItem("pelko_notch_shelf_v1") || "[]").map((f) => f.path),
  );

test("a file dropped on the pill, the hub or the shelf is shelved; links and text are refused and open nothing", async (t) => {
  const home = makeHome(t);
  // The default browser.
  const browser = fakeDefaultApp(
    join(home.home, "xdg"),
    ["x-scheme-handler/http", "x-scheme-handler/https"],
    "%u",
  );
  const file = join(home.home, "quarterly report.pdf");
  writeFileSync(file, "%PDF-1.4\n");
  const pelko = await startPelko(t, { home, env: browser.env });
  await pelko.waitFor(() => window.pelko !== undefined);
  // The greeting's read-out outranks the shelf; the drops come once it has gone.
  await pastStartupGreeting(pelko);
  const sources = {
    file: await startDragSource(t, "files", [pathToFileURL(file).href], { x: 40, y: 150 }),
    link: await startDragSource(t, "link", [LINK], { x: 40, y: 450 }),
    text: await startDragSource(t, "text", [TEXT], { x: 40, y: 750 }),
  };

  // Where on the island each drag goes. Near the top of the screen the band
  // where the island lives takes the pointer while a button is held; near the
  // hub's bottom only the view under the pointer does.
  const places = [
    [
      "the idle pill",
      "idle",
      (box) => ({ x: centre(box).x, y: box.y + Math.min(box.height / 2, 16) }),
    ],
    ["the hub near its top", "expanded", (box) => ({ x: centre(box).x, y: box.y + 30 })],
    [
      "the hub near its bottom",
      "expanded",
      (box) => ({ x: centre(box).x, y: box.y + box.height - 24 }),
    ],
    [
      "the shelf near its bottom",
      "shelf",
      (box) => ({ x: centre(box).x, y: box.y + box.height - 24 }),
    ],
  ];
  const seen = [];
  const wanted = [];
  for (const [place, state, pointFor] of places) {
    for (const kind of ["file", "link", "text"]) {
      await pelko.run(() => document.querySelector("#btn-shelf-clear").click());
      const to = pointFor(await showIsland(pelko, state));
      await windowTakes(pelko, to);
      let underPointer = false;
      await dragAndDrop(sources[kind].from, to, async (at) => {
        // Whatever the drag opened has settled: it is still under the pointer.
        underPointer = inside(await settledIsland(pelko), at);
        if (underPointer) await windowTakes(pelko, at);
      });
      const outcome = await sources[kind].outcome();
      // A drop the source saw taken is on the shelf once the page has had the event.
      if (kind === "file" && outcome === "accepted") {
        await until(async () => (await shelved(pelko)).length > 0, "the dropped file shelved");
      }
      const shelf = await shelved(pelko);
      seen.push({ place, kind, underPointer, outcome, shelf, shown: await shownView(pelko) });
      wanted.push({
        place,
        kind,
        underPointer: true,
        outcome: kind === "file" ? "accepted" : "refused",
        shelf: kind === "file" ? [file] : [],
        shown: kind === "file" ? "slot-shelf" : `slot-${state}`,
      });
    }
  }
  assert.deepEqual(seen, wanted);

  // The memo's text field takes a dropped link as text.
  await showIsland(pelko, "memo");
  await pelko.run(() => document.querySelector("#btn-memo-clear").click());
  const field = centre(await boxOnScreen(pelko, "#memo-textarea"));
  await windowTakes(pelko, field);
  await dragAndDrop(sources.link.from, field);
  assert.equal(await sources.link.outcome(), "accepted");
  assert.equal(
    await pelko.waitFor(() => localStorage.getItem("pelko_quick_memo_v1"), {
      what: "the memo saved",
    }),
    LINK,
  );

  // Only what the user clicks reaches the browser: a link, and a window the
  // page opens on a click; not a page's own way to an address, nor a window it
  // opens by itself. Anything sent before the clicks would be listed first.
  await showIsland(pelko, "expanded");
  await pelko.run(() => {
    window.open("https://example.com/unasked", "_blank");
    location.assign("https://example.com/scripted");
  });
  await pelko.run(() => {
    const island = document.querySelector(".pelko-island");
    const link = Object.assign(document.createElement("a"), {
      id: "e2e-link",
      href: "https://example.com/clicked",
      textContent: "link",
    });
    const button = Object.assign(document.createElement("button"), {
      id: "e2e-open",
      textContent: "open",
    });
    button.addEventListener("click", () =>
      window.open("https://example.com/opened", "_blank", "noopener,noreferrer"),
    );
    link.style.cssText = "position:absolute;left:40px;top:60px;width:90px;height:30px;z-index:99";
    button.style.cssText =
      "position:absolute;left:160px;top:60px;width:90px;height:30px;z-index:99";
    island.append(link, button);
  });
  for (const selector of ["#e2e-link", "#e2e-open"]) {
    const point = centre(await boxOnScreen(pelko, selector));
    await windowTakes(pelko, point);
    clickAt(point);
  }
  assert.deepEqual(
    await until(() => browser.opened().length >= 2 && browser.opened(), "the browser's calls"),
    ["https://example.com/clicked", "https://example.com/opened"],
  );
});
