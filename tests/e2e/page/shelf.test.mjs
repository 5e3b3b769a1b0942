// The island's drawers and Tools tab in the real program: files dragged in
// from another X client, opening a shelved file with its application, a
// reminder that fires, and text copied elsewhere.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";
import { pathToFileURL } from "node:url";
import { REPO, makeHome, pastStartupGreeting, startPelko, until } from "./lib/pelko.mjs";

const DRAG_SOURCE = resolve(
  REPO,
  process.env.PELKO_BUILD_DIR ?? "build",
  "tests/integration/framework/pelko_test_drag_source",
);

const xdotool = (...args) => execFileSync("xdotool", args.map(String), { encoding: "utf8" });

/** Starts the drag source offering files; answers the centre of its window on the screen. */
async function startDragSource(t, files) {
  const source = spawn(
    DRAG_SOURCE,
    ["40", "400", "files", ...files.map((f) => pathToFileURL(f).href)],
    {
      stdio: "ignore",
    },
  );
  t.after(() => source.kill());
  const id = await until(() => {
    try {
      return xdotool("search", "--name", "pelko-drag-source").trim().split("\n")[0];
    } catch {
      return null; // not mapped yet
    }
  }, "the drag source's window");
  const geometry = await until(() => {
    const text = xdotool("getwindowgeometry", id);
    const position = text.match(/Position: (-?\d+),(-?\d+)/);
    const size = text.match(/Geometry: (\d+)x(\d+)/);
    return position && size && { position, size };
  }, "the drag source's geometry");
  const [x, y] = geometry.position.slice(1).map(Number);
  const [w, h] = geometry.size.slice(1).map(Number);
  return { x: x + Math.floor(w / 2), y: y + Math.floor(h / 2) };
}

/** A hand on the mouse: moves in small steps, as a user drags. */
async function dragAndDrop(from, to) {
  const moveTo = async (a, b, steps) => {
    for (let i = 1; i <= steps; i += 1) {
      xdotool(
        "mousemove",
        Math.round(a.x + ((b.x - a.x) * i) / steps),
        Math.round(a.y + ((b.y - a.y) * i) / steps),
      );
      await sleep(15);
    }
  };
  xdotool("mousemove", from.x, from.y);
  await sleep(100);
  xdotool("mousedown", 1);
  await sleep(100);
  const past = { x: from.x + 20, y: from.y };
  await moveTo(from, past, 5); // past the drag threshold
  await moveTo(past, to, 30);
  const beside = { x: to.x + 20, y: to.y + 4 };
  await moveTo(to, beside, 10);
  xdotool("mouseup", 1);
}

/** The island pill's centre on the screen. */
async function pillCentre(pelko) {
  const origin = pelko.screenOrigin();
  const centre = await pelko.run(() => {
    const box = document.querySelector(".pelko-island").getBoundingClientRect();
    return { x: box.left + box.width / 2, y: box.top + box.height / 2, scale: devicePixelRatio };
  });
  return {
    x: origin.x + Math.round(centre.x * centre.scale),
    y: origin.y + Math.round(centre.y * centre.scale),
  };
}

test("a file dragged from another program lands on the shelf and is still there after a restart", async (t) => {
  const home = makeHome(t);
  const file = join(home.home, "quarterly report.pdf");
  writeFileSync(file, "%PDF-1.4\n");
  const pelko = await startPelko(t, { home });
  await pelko.waitFor(() => window.pelko !== undefined);
  // The greeting's read-out outranks the shelf; the drop comes once it has gone.
  await pastStartupGreeting(pelko);

  const from = await startDragSource(t, [file]);
  await dragAndDrop(from, await pillCentre(pelko));
  const paths = await pelko.waitFor(
    (wanted) => {
      const stored = JSON.parse(localStorage.getItem("pelko_notch_shelf_v1") || "[]");
      return stored.some((f) => f.path === wanted) && stored.map((f) => f.path);
    },
    { what: "the dropped file on the shelf" },
    file,
  );
  assert.deepEqual(paths, [file]);
  assert.equal(await pelko.run(() => window.pelko.island.getState()), "shelf");
  await pelko.closeWindow();
  await pelko.quit();

  const again = await startPelko(t, { home });
  const shown = await again.waitFor(
    () => {
      const name = document.querySelector("#shelf-list .shelf-file-name");
      const count = document.querySelector("#shelf-count-top").textContent;
      return name && [name.textContent, name.title, count];
    },
    { what: "the shelf row after the restart" },
  );
  assert.deepEqual(shown, ["quarterly report.pdf", file, "1"]);
});

/**
 * XDG folders in which a fake opener is the default application for text
 * files; it writes each argument it gets as a line of the marker file.
 */
function fakeOpener(root) {
  const share = join(root, "share");
  const config = join(root, "config");
  const marker = join(root, "opened");
  mkdirSync(join(share, "applications"), { recursive: true });
  mkdirSync(config, { recursive: true });
  const opener = join(root, "opener");
  writeFileSync(opener, `#!/bin/sh\nfor arg; do printf '%s\\n' "$arg"; done >> '${marker}'\n`);
  chmodSync(opener, 0o755);
  writeFileSync(
    join(share, "applications", "pelko-test-opener.desktop"),
    `[Desktop Entry]\nType=Application\nName=Test Opener\nNoDisplay=true\nExec="${opener}" %F\nMimeType=text/plain;\n`,
  );
  writeFileSync(
    join(config, "mimeapps.list"),
    "[Default Applications]\ntext/plain=pelko-test-opener.desktop\n",
  );
  return {
    env: {
      XDG_DATA_DIRS: `${share}:/usr/local/share:/usr/share`,
      XDG_CONFIG_HOME: config,
    },
    opened: () =>
      existsSync(marker) ? readFileSync(marker, "utf8").split("\n").filter(Boolean) : [],
  };
}

test("Open on a shelf row starts the file's default application with its path", async (t) => {
  const home = makeHome(t);
  const opener = fakeOpener(join(home.home, "xdg"));
  const file = join(home.home, "notes with spaces.txt");
  writeFileSync(file, "hello\n");
  const pelko = await startPelko(t, { home, env: opener.env });
  await pelko.waitFor(() => window.pelko !== undefined);
  await pelko.run((path) => window.__PELKO__.event.emit("notch-files-dropped", [path]), file);
  await pelko.waitFor(() => document.querySelector('#shelf-list [data-act="open"]'), {
    what: "the shelf row",
  });
  await pelko.run(() => document.querySelector('#shelf-list [data-act="open"]').click());
  assert.deepEqual(await until(() => opener.opened().length > 0 && opener.opened(), "the opener"), [
    file,
  ]);
});

test("a reminder set in the Tools tab for a time already past fires and shows its card", async (t) => {
  const pelko = await startPelko(t);
  await pelko.waitFor(() => window.pelko !== undefined);
  const triggered = await pelko.listen("reminder:triggered");
  // The page's clock an hour behind while the reminder is made: 5 minutes from
  // then is long past for the store's checker.
  await pelko.run(() => {
    const realNow = Date.now;
    Date.now = () => realNow() - 3_600_000;
    try {
      document.querySelector("#reminder-input").value = "  water the plants ";
      document.querySelector("#reminder-minutes").value = "5";
      document.querySelector("#btn-reminder-add").click();
    } finally {
      Date.now = realNow;
    }
  });
  await pelko.waitFor(
    () =>
      document.querySelector("#reminder-list .mini-list-text")?.textContent === "water the plants",
    { what: "the pending reminder in the list" },
  );
  const fired = await triggered.next();
  assert.equal(fired.text, "water the plants");
  assert.ok(fired.due_time < Date.now() / 1000 - 3000);
  await pelko.waitFor(
    () =>
      window.pelko.island.getState() === "notification" &&
      document.querySelectorAll("#reminder-list .mini-list-row").length === 0,
    { what: "the reminder's card and the emptied list" },
  );
});

test("text copied with xclip appears in the clipboard list", async (t) => {
  const pelko = await startPelko(t);
  await pelko.waitFor(() => window.pelko !== undefined);
  const text = "copied <elsewhere> & kept";
  const owner = spawn("xclip", ["-selection", "clipboard", "-loops", "0", "-quiet"], {
    stdio: ["pipe", "ignore", "ignore"],
  });
  owner.stdin.end(`  ${text}\n`);
  t.after(() => owner.kill());
  const row = await pelko.waitFor(
    (wanted) => {
      const name = [...document.querySelectorAll("#clipboard-list .shelf-file-name")].find(
        (el) => el.title === wanted,
      );
      return name && [name.textContent, document.querySelector("#btn-tools-clipboard").textContent];
    },
    { what: "the copied text in the clipboard list" },
    text,
  );
  assert.equal(row[0], text);
  assert.match(row[1], /\(1\)$/);
});
