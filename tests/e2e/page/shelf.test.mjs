// The island's drawers and Tools tab in the real program: files dragged in
// from another X client, opening a shelved file with its application, a
// reminder that fires, and text copied elsewhere.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { pathToFileURL } from "node:url";
import { fakeDefaultApp } from "./lib/default-app.mjs";
import { dragAndDrop, startDragSource } from "./lib/drag.mjs";
import { makeHome, pastStartupGreeting, startPelko, until } from "./lib/pelko.mjs";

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

  const source = await startDragSource(t, "files", [pathToFileURL(file).href]);
  await dragAndDrop(source.from, await pillCentre(pelko));
  const paths = await pelko.waitFor(
    (wanted) => {
      const stored = JSON.parse(localStorage.getItem("pelko_notch_shelf_v1") || "[]");
      return stored.some((f) => f.path === wanted) && stored.map((f) => f.path);
    },
    { what: "the dropped file on the shelf" },
    file,
  );
  assert.deepEqual(paths, [file]);
  assert.equal(await source.outcome(), "accepted");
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

test("Open on a shelf row starts the file's default application with its path", async (t) => {
  const home = makeHome(t);
  // The default application for text files.
  const opener = fakeDefaultApp(join(home.home, "xdg"), ["text/plain"]);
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
