// Pelko is a desktop program, not a web page, also to the right mouse button
// and the Tab key: a right click anywhere in it opens no menu of the web view
// (which would take the keyboard, so that the first Escape closed only the
// menu), Tab and Shift+Tab go round the visible controls of the view on show
// with a mark on the one they reach, Return runs only that one, and a page
// that comes back after its web process was lost shows no view and leaves the
// keyboard with the window that had it. One program start for all: each case
// sets its state up through the page.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { test } from "node:test";
import { islandIs, openMemo, pastStartupGreeting, startPelko, until } from "./lib/pelko.mjs";
import {
  boxOnScreen,
  centre,
  clickAt,
  inputRegion,
  mappedTopWindow,
  pillPoint,
  topWindows,
} from "./lib/pointer.mjs";
import { descendants } from "./lib/processes.mjs";
import { openTerminal, typeInto } from "./lib/terminal.mjs";

const key = (...keys) => execFileSync("xdotool", ["key", "--delay", "20", ...keys]);
const rightClickAt = ({ x, y }) =>
  execFileSync("xdotool", ["mousemove", String(x), String(y), "click", "3"]);
/** Where the pointer rests between cases: over none of Pelko's parts nor the terminal. */
const pointerAway = () => execFileSync("xdotool", ["mousemove", "1500", "800"]);

const SHELVED = ["/tmp/quarterly report.pdf", "/tmp/holiday photo.png"];
const COPIED = ["first copied line", "second copied line"];

/** Counts right clicks, Tabs and Returns that reach the page, and keeps what each click hits. */
function watchPage(pelko) {
  return pelko.run(() => {
    const seen = (window.__e2e = { menus: 0, tabs: 0, returns: 0, clicks: [] });
    document.addEventListener("contextmenu", () => seen.menus++, true);
    document.addEventListener("click", (e) => seen.clicks.push(e.target), true);
    document.addEventListener(
      "keydown",
      (e) => {
        // Shift+Tab comes without a key name.
        if (e.key === "Tab" || e.keyCode === 9) seen.tabs++;
        if (e.key === "Enter") seen.returns++;
      },
      true,
    );
  });
}

/** What the page holds that no key inside a view may empty, and where the pet is. */
function keptThings(pelko) {
  return pelko.run(() => ({
    state: window.pelko.island.getState(),
    pet: window.pelko.pet.getLocation(),
    shelf: [...document.querySelectorAll("#shelf-list .shelf-file-name")].map((el) => el.title),
    clipboard: [...document.querySelectorAll("#clipboard-list .shelf-file-name")].map(
      (el) => el.title,
    ),
  }));
}

function assertListsKept(kept, what) {
  for (const path of SHELVED) assert.ok(kept.shelf.includes(path), `${what}: ${path} shelved`);
  for (const text of COPIED) assert.ok(kept.clipboard.includes(text), `${what}: "${text}" kept`);
}

/** Puts two files on the shelf and two texts in the clipboard history, then closes the shelf. */
async function fillLists(pelko) {
  await pelko.run(
    (paths, texts) => {
      window.__PELKO__.event.emit("notch-files-dropped", paths);
      for (const text of texts) window.__PELKO__.event.emit("clipboard-copied", text);
    },
    SHELVED,
    COPIED,
  );
  await pelko.waitFor(
    (count) =>
      window.pelko.island.getState() === "shelf" &&
      document.querySelectorAll("#shelf-list .shelf-item").length === count &&
      document.querySelectorAll("#clipboard-list .shelf-item").length === count,
    { what: "the shelf and the clipboard history filled" },
    SHELVED.length,
  );
  // Closed as a user does, so that the shelf leaves the island's activities.
  await pelko.run(() => document.getElementById("btn-shelf-close").click());
  await islandIs(pelko, "idle");
}

/** The pet back in the island, however it left. */
async function petHome(pelko) {
  await pelko.waitFor(
    () => {
      if (window.pelko.pet.getLocation() === "inIsland") return true;
      window.pelko.app.setMode("island");
      return false;
    },
    { what: "the pet back in the island" },
  );
}

/**
 * Waits until the element's box has not changed for a quarter of a second
 * (the pill growing or shrinking, the pet falling); a frame held up by the
 * load is far shorter.
 */
function atRest(pelko, selector) {
  return pelko.waitFor(
    (selector) => {
      const box = document.querySelector(selector).getBoundingClientRect();
      const place = `${box.left},${box.top},${box.width},${box.height}`;
      const rest = (window.__e2eRest ??= {});
      if (rest[selector]?.place !== place) rest[selector] = { place, since: performance.now() };
      return performance.now() - rest[selector].since >= 250;
    },
    { what: `${selector} at rest` },
    selector,
  );
}

const pillAtRest = (pelko) => atRest(pelko, ".pelko-island");

/**
 * Opens a view that takes the keyboard, through the page, and waits until it
 * has it and, with `settle`, until the pill has come to its size.
 */
async function openView(pelko, state, tab, settle = true) {
  const moved = await pelko.run(
    (state, tab) => {
      document.activeElement?.blur();
      const island = window.pelko.island;
      const moves = island.getState() !== state;
      island.setState(state);
      if (tab) document.getElementById(tab).click();
      return moves;
    },
    state,
    tab,
  );
  await pelko.waitFor(() => document.hasFocus(), { what: "the page with the keyboard" });
  if (moved && settle) await pillAtRest(pelko);
}

const HUB_TABS = ["tab-btn-pet", "tab-btn-tools", "tab-btn-settings"];

/** The cases of the right click: where, how that part is shown, and whether it is a view. */
const RIGHT_CLICKS = [
  {
    on: "the idle pill",
    show: async (pelko) => {
      await pelko.run(() => window.pelko.island.setState("idle"));
      await pillAtRest(pelko);
    },
    at: (pelko) => pillPoint(pelko),
  },
  {
    on: "the pet in the island",
    show: async (pelko) => {
      await pelko.run(() => window.pelko.island.setState("idle"));
      await pillAtRest(pelko);
    },
    at: async (pelko) => centre(await boxOnScreen(pelko, ".pelko-island .island-pet")),
    pet: "inIsland",
  },
  {
    on: "the pet on the ground",
    show: async (pelko) => {
      await pelko.run(() => {
        window.__pelkoBench.holdPetBehaviour(true);
        window.pelko.app.setMode("free");
      });
      await pelko.waitFor(() => window.pelko.pet.getLocation() === "free", {
        what: "the pet on the ground",
      });
      await atRest(pelko, ".pelko-pet-container.full-mode");
    },
    at: async (pelko) => centre(await boxOnScreen(pelko, ".pelko-pet-container.full-mode")),
    pet: "free",
    after: async (pelko) => {
      await pelko.run(() => window.__pelkoBench.holdPetBehaviour(false));
      await petHome(pelko);
    },
  },
  ...HUB_TABS.map((tab) => ({
    on: `the hub's ${tab.replace("tab-btn-", "")} tab`,
    show: (pelko) => openView(pelko, "expanded", tab),
    at: async (pelko) => centre(await boxOnScreen(pelko, ".expanded-subview.active")),
    view: true,
  })),
  {
    on: "the shelf",
    show: (pelko) => openView(pelko, "shelf"),
    at: async (pelko) => centre(await boxOnScreen(pelko, "#shelf-list .shelf-item")),
    view: true,
  },
  {
    on: "a notification card",
    show: async (pelko) => {
      await pelko.run(() =>
        window.pelko.island.notify({ appName: "Post", title: "Parcel", text: "At the door" }),
      );
      await islandIs(pelko, "notification");
      await pillAtRest(pelko);
    },
    at: async (pelko) => centre(await boxOnScreen(pelko, ".slot-notification")),
  },
  {
    on: "the memo",
    show: openMemo,
    at: async (pelko) => centre(await boxOnScreen(pelko, "#memo-textarea")),
    view: true,
  },
];

/**
 * Controls of the hub and the memo whose own job is to close the view, open
 * another or send the pet out: the states Return on them may leave.
 */
const WAYS_OUT = new Map([
  ["btn-shelf-top", ["shelf"]],
  ["btn-tools-shelf", ["shelf"]],
  ["btn-clipboard-top", ["clipboard"]],
  ["btn-tools-clipboard", ["clipboard"]],
  ["btn-quick-memo-top", ["memo"]],
  ["btn-collapse-island", ["idle"]],
  ["btn-memo-close", ["idle"]],
  ["btn-pet-sleep", ["collapsed"]],
  // A read-out shows the colour or the tip for a moment.
  ["btn-pet-color", ["expanded", "hud"]],
  ["btn-tools-tip", ["expanded", "hud"]],
]);
const SENDS_PET_OUT = new Set([
  "btn-free-mode-top",
  "btn-pet-free",
  "btn-pet-chase",
  "btn-pet-star",
]);

/**
 * Where Tab starts: the memo with its caret in the text, or a hub tab whose
 * button has the keyboard: clicked, as a user does (`byClick`), else focused
 * through the page, which spares the wait for the pill to come to rest.
 */
const TAB_STARTS = [
  {
    from: "the memo",
    state: "memo",
    open: async (pelko, byClick) => {
      await openView(pelko, "memo", null, byClick);
      await pelko.waitFor(() => document.activeElement?.id === "memo-textarea", {
        what: "the caret in the memo",
      });
    },
  },
  ...HUB_TABS.map((tab) => ({
    from: `the hub's ${tab.replace("tab-btn-", "")} tab`,
    state: "expanded",
    open: async (pelko, byClick) => {
      await openView(pelko, "expanded", tab, byClick);
      if (byClick) clickAt(centre(await boxOnScreen(pelko, `#${tab}`)));
      else await pelko.run((tab) => document.getElementById(tab).focus(), tab);
      await pelko.waitFor(
        (tab) => document.activeElement?.id === tab,
        { what: `${tab} with the keyboard` },
        tab,
      );
      pointerAway();
    },
  })),
];

/**
 * After `count` Tabs reached the page, once the control that has the keyboard
 * lies in the view on show and is seen there (on top at its centre): that
 * control in words, whether it is another than before, and, with `looks`, its look
 * (what a focus mark changes) and that of the control before, each once its
 * transitions ended. Also how many Returns the page has seen, its clicks
 * counted from now on.
 */
function focusedControl(pelko, count, looks) {
  return pelko
    .waitFor(
      async (count, looks) => {
        const seen = window.__e2e;
        if (seen.tabs < count) return null;
        const look = async (el) => {
          if (!looks || !el) return "";
          await Promise.all(el.getAnimations().map((a) => a.finished.catch(() => {})));
          const s = getComputedStyle(el);
          return [
            s.outlineStyle,
            s.outlineWidth,
            s.outlineColor,
            s.boxShadow,
            s.borderColor,
          ].join();
        };
        const el = document.activeElement;
        if (!el || el === document.body) return null;
        const view = document.querySelector(".island-slot.active");
        const box = el.getBoundingClientRect();
        const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
        const shown = !!view?.contains(el) && hit !== null && el.contains(hit);
        // The pill may still grow to show it.
        seen.unseen = el.id || el.outerHTML.slice(0, 80);
        if (!shown) return null;
        const before = seen.focused;
        const result = {
          name: el.id || `${el.tagName.toLowerCase()}.${el.className} "${el.textContent.trim()}"`,
          tag: el.tagName,
          moved: el !== before,
          // Out of the Tab order and of what assistive tools read.
          othersInert: !document.querySelector(".island-slot:not(.active):not([inert])"),
          look: await look(el),
          lookBefore: before && before !== el ? [seen.focusedLook, await look(before)] : null,
          returns: seen.returns,
        };
        seen.focused = el;
        seen.focusedLook = result.look;
        seen.clicks = [];
        return result;
      },
      { what: `a control seen in the view after ${count} Tabs` },
      count,
      looks,
    )
    .catch(async (error) => {
      const unseen = await pelko.run(() => window.__e2e.unseen ?? "nothing");
      throw new Error(`${error.message}; the focus is on ${unseen}`);
    });
}

/**
 * Once the page has seen Return: whether every click it made was on the
 * control that had the keyboard. A timer that control started is reset, so
 * that it does not take the island in a later case.
 */
function afterReturn(pelko, returns) {
  return pelko.waitFor(
    (returns) => {
      const seen = window.__e2e;
      if (seen.returns <= returns) return null;
      const clickedOnly = seen.clicks.every((target) => seen.focused.contains(target));
      if (document.getElementById("hub-focus-card").contains(seen.focused))
        document.getElementById("btn-focus-timer-reset").click();
      return { clickedOnly };
    },
    { what: "Return in the page" },
    returns,
  );
}

test("no web-view menu, Tab within the view on show, and a page back after its process was lost", async (t) => {
  const pelko = await startPelko(t);
  await pastStartupGreeting(pelko);
  const terminal = await openTerminal(t, "Bystander", "60x8+100+300");
  clickAt(terminal.centre());
  await typeInto(terminal, "start");
  await watchPage(pelko);
  await fillLists(pelko);

  await t.test("a right click opens no menu; one Escape then closes the view", async () => {
    for (const c of RIGHT_CLICKS) {
      pointerAway();
      await c.show(pelko);
      const before = topWindows();
      const menus = await pelko.run(() => window.__e2e.menus);
      rightClickAt(await c.at(pelko));
      await pelko.waitFor(
        (menus) => window.__e2e.menus > menus,
        { what: `the right click on ${c.on}` },
        menus,
      );
      if (c.view) {
        key("Escape");
        await islandIs(pelko, "idle");
      }
      // A menu would have taken the keyboard: the line would not arrive.
      await typeInto(terminal, `after a right click on ${c.on}`);
      assert.equal(mappedTopWindow(before), null, `no menu on screen after ${c.on}`);
      const kept = await keptThings(pelko);
      if (c.pet) assert.equal(kept.pet, c.pet, `the pet stays after ${c.on}`);
      await c.after?.(pelko);
    }
  });

  await t.test("Tab and Shift+Tab go round the view's visible controls, each marked", async () => {
    for (const start of TAB_STARTS) {
      for (const backwards of [false, true]) {
        await start.open(pelko, true);
        const tabs = await pelko.run(() => {
          window.__e2e.focused = document.activeElement;
          window.__e2e.focusedLook = "";
          return window.__e2e.tabs;
        });
        const walk = `from ${start.from}${backwards ? " backwards" : ""}`;
        let previous = null;
        // Nine steps: the ninth shows the eighth control without the keyboard.
        for (let step = 1; step <= 9; step++) {
          key(backwards ? "shift+Tab" : "Tab");
          const focused = await focusedControl(pelko, tabs + step, true);
          assert.ok(focused.othersInert, `${walk}: the views not shown are inert`);
          assert.ok(focused.moved, `${walk}, Tab ${step} moved on from ${previous}`);
          if (step > 1) {
            const [marked, plain] = focused.lookBefore;
            assert.notEqual(marked, plain, `${walk}, Tab ${step - 1}: ${previous} showed a mark`);
          }
          previous = focused.name;
        }
      }
    }
  });

  await t.test("Return after 1 to 8 Tabs runs only the control marked in the view", async () => {
    for (const start of TAB_STARTS) {
      for (const backwards of [false, true]) {
        for (let count = 1; count <= 8; count++) {
          const what = `${count} ${backwards ? "Shift+Tab" : "Tab"} from ${start.from}`;
          await start.open(pelko, false);
          const tabs = await pelko.run(() => window.__e2e.tabs);
          key(...Array(count).fill(backwards ? "shift+Tab" : "Tab"));
          const focused = await focusedControl(pelko, tabs + count, false);
          const before = topWindows();
          key("Return");
          const { clickedOnly } = await afterReturn(pelko, focused.returns);
          assert.ok(clickedOnly, `${what}: Return clicked only ${focused.name}`);
          // A list's own drop-down opens on Return; Escape closes it.
          if (focused.tag === "SELECT" && mappedTopWindow(before)) {
            key("Escape");
            await until(() => !mappedTopWindow(before), "the drop-down's list closed");
          }
          assert.equal(mappedTopWindow(before), null, `${what}: nothing else on screen`);
          const kept = await keptThings(pelko);
          assertListsKept(kept, what);
          if (SENDS_PET_OUT.has(focused.name)) {
            assert.notEqual(kept.pet, "inIsland", `${what}: ${focused.name} sends the pet out`);
            await petHome(pelko);
          } else {
            assert.equal(kept.pet, "inIsland", `${what}: the pet stays`);
            const allowed = WAYS_OUT.get(focused.name) ?? [start.state];
            assert.ok(allowed.includes(kept.state), `${what}: ${focused.name} left ${kept.state}`);
          }
        }
      }
    }
  });

  // The memo's Clear button has the keyboard as the memo closes; Return in
  // the clipboard list must not reach it, put away as it is.
  await t.test("a control of a view that closed takes no Return in the next", async () => {
    await openView(pelko, "memo");
    await pelko.run(() => {
      const memo = document.getElementById("memo-textarea");
      memo.value = "kept";
      memo.dispatchEvent(new Event("input"));
      memo.focus();
    });
    const tabs = await pelko.run(() => window.__e2e.tabs);
    key("Tab", "Tab");
    assert.equal((await focusedControl(pelko, tabs + 2, false)).name, "btn-memo-clear");
    key("Escape");
    await islandIs(pelko, "idle");
    key("ctrl+shift+v");
    await islandIs(pelko, "clipboard");
    await pelko.waitFor(() => document.hasFocus(), {
      what: "the clipboard list with the keyboard",
    });
    const returns = await pelko.run(() => window.__e2e.returns);
    key("Return");
    await afterReturn(pelko, returns);
    assert.equal(await pelko.run(() => document.getElementById("memo-textarea").value), "kept");
    assertListsKept(await keptThings(pelko), "Return in the clipboard list");
  });

  // WebDriver ends its session with the page's process: from then on the
  // page is seen in the window's input region, which only the page sets.
  await t.test(
    "a page back after its web process was lost shows no view and leaves the keyboard",
    async () => {
      await pelko.run(() => window.pelko.island.setState("idle"));
      await typeInto(terminal, "before the loss");
      await openMemo(pelko);
      const id = pelko.windowId();
      const bottom = () => Math.max(...inputRegion(id).map((box) => box.y + box.height));
      await until(() => bottom() > 250, "the open memo in the window's input region");
      const web = descendants(pelko.pid).filter((p) => p.comm.startsWith("WebKitWebProces"));
      assert.ok(web.length > 0, "the web process found");
      for (const { pid } of web) process.kill(pid, "SIGKILL");
      // At once, not only when the page has loaded again.
      await typeInto(terminal, "while the page is away");
      await until(() => bottom() < 100, "the page back with its pill closed");
      await typeInto(terminal, "after the page came back");
    },
  );
});
