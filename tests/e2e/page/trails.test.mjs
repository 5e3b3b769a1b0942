// Where the pet fell or walked and where the hub stood, the screen shows the
// desktop again: checked on the screen as the compositor (or, without one,
// the X server) shows it. scripts/test runs this file under picom and without a
// compositor. xcompmgr at times keeps stale pixels of a transparent window
// that the window itself no longer has (it shows them until it repaints the
// screen as a whole), so the check is skipped under it.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { once } from "node:events";
import { resolve } from "node:path";
import { test } from "node:test";
import { REPO, findWindow, pastStartupGreeting, startPelko, windowBox } from "./lib/pelko.mjs";

const skip =
  process.env.PELKO_SANDBOX_COMPOSITOR === "xcompmgr" &&
  "xcompmgr shows stale pixels of transparent windows";
const DESKTOP = "3a6ea5";
const BACKDROP = "Trail backdrop";
const TEST_WINDOW = resolve(
  REPO,
  process.env.PELKO_BUILD_DIR ?? "build",
  "tests/support/pelko_test_window",
);

/**
 * A window of one colour over the whole screen, beneath the overlay: the
 * desktop as the points should show it. Answers its box in screen px.
 */
async function openBackdrop(t) {
  const child = spawn(
    TEST_WINDOW,
    ["--title", BACKDROP, "--geometry", "1920x1080+0+0", "--colour", DESKTOP],
    { stdio: "ignore" },
  );
  // Gone before the next check opens its own, so no search finds the old one.
  t.after(async () => {
    child.kill();
    if (child.exitCode === null && child.signalCode === null) await once(child, "exit");
  });
  return windowBox(await findWindow(["--onlyvisible", "--name", `^${BACKDROP}$`]));
}

/** The whole screen as it shows, 3 bytes a pixel; pixel(x, y) gives "rrggbb". */
function screen() {
  const width = Number(
    execFileSync("xdpyinfo", { encoding: "utf8" }).match(/dimensions:\s+(\d+)x/)[1],
  );
  const bytes = execFileSync("import", ["-window", "root", "-depth", "8", "rgb:-"], {
    maxBuffer: 64 * 1024 * 1024,
  });
  return {
    pixel: (x, y) => bytes.subarray(3 * (y * width + x), 3 * (y * width + x) + 3).toString("hex"),
  };
}

/**
 * True where a pixel ("rrggbb") is the desktop's colour, give or take the
 * last grey levels of a live shadow's soft tail: a stale copy of the pet or
 * the hub is far off.
 */
function showsDesktop(pixel) {
  return [0, 2, 4].every(
    (at) =>
      Math.abs(parseInt(pixel.slice(at, at + 2), 16) - parseInt(DESKTOP.slice(at, at + 2), 16)) <=
      3,
  );
}

/** Polls until every point shows the desktop, for at most 10 s; answers the points that do not. */
async function pointsNotShowingTheDesktop(points) {
  const deadline = Date.now() + 10_000;
  for (;;) {
    const shown = screen();
    const wrong = points.filter(({ x, y }) => !showsDesktop(shown.pixel(x, y)));
    if (wrong.length === 0 || Date.now() > deadline) return wrong;
    await new Promise((done) => setTimeout(done, 200));
  }
}

/** Boxes of the page in screen px. */
function toScreen(origin, ratio, [left, top, width, height]) {
  return {
    x: origin.x + left * ratio,
    y: origin.y + top * ratio,
    width: width * ratio,
    height: height * ratio,
  };
}

/** Page boxes of the pet, its bubble and the island as they show now. */
function shownNow(pelko) {
  return pelko.run(() => {
    const boxOf = (selector) => {
      const el = document.querySelector(selector);
      const style = el && getComputedStyle(el);
      if (!el || style.display === "none" || style.visibility === "hidden") return null;
      const box = el.getBoundingClientRect();
      return [box.left, box.top, box.width, box.height];
    };
    return [".pelko-pet-container.full-mode", ".pelko-speech-bubble", ".pelko-island"]
      .map(boxOf)
      .filter(Boolean);
  });
}

/**
 * The middle of each place passed (page boxes), in screen px, away from what
 * shows now and from the shadows around it, and on the backdrop.
 */
function pointsPassed(path, now, { origin, ratio, backdrop }) {
  const shownNow = now.map((box) => toScreen(origin, ratio, box));
  const points = [];
  for (const box of path.map((box) => toScreen(origin, ratio, box))) {
    const point = { x: Math.round(box.x + box.width / 2), y: Math.round(box.y + box.height / 2) };
    if (shownNow.some((shown) => near(shown, point, 60)) || !near(backdrop, point, -10)) continue;
    if (points.some((p) => Math.abs(p.x - point.x) + Math.abs(p.y - point.y) < 24)) continue;
    points.push(point);
  }
  return points;
}

function near(box, { x, y }, margin) {
  return (
    x >= box.x - margin &&
    y >= box.y - margin &&
    x <= box.x + box.width + margin &&
    y <= box.y + box.height + margin
  );
}

test("where the pet fell, the desktop shows again", { skip }, async (t) => {
  const backdrop = await openBackdrop(t);
  const pelko = await startPelko(t);
  await pastStartupGreeting(pelko);
  const origin = pelko.screenOrigin();
  const ratio = await pelko.run(() => window.devicePixelRatio || 1);

  // The pet's box at each frame, from the hop out of the island to the ground.
  await pelko.run(() => {
    window.__e2ePath = [];
    const pet = document.querySelector(".pelko-pet-container.full-mode");
    const record = () => {
      const box = pet.getBoundingClientRect();
      window.__e2ePath.push([box.left, box.top, box.width, box.height]);
      if (window.pelko.pet.getLocation() !== "free") requestAnimationFrame(record);
    };
    window.pelko.app.setMode("free");
    requestAnimationFrame(record);
  });
  await pelko.waitFor(() => window.pelko.pet.getLocation() === "free", { what: "the pet landed" });
  const path = await pelko.run(() => window.__e2ePath);
  const points = pointsPassed(path, await shownNow(pelko), { origin, ratio, backdrop });
  assert.ok(points.length >= 5, `the pet's path gave ${points.length} points to look at`);
  assert.deepEqual(await pointsNotShowingTheDesktop(points), []);
});

test("where the pet walked with its bubble, the desktop shows again", { skip }, async (t) => {
  const backdrop = await openBackdrop(t);
  const pelko = await startPelko(t);
  await pastStartupGreeting(pelko);
  const origin = pelko.screenOrigin();
  const ratio = await pelko.run(() => window.devicePixelRatio || 1);
  await pelko.run(() => window.pelko.app.setMode("free"));
  await pelko.waitFor(() => window.pelko.pet.getLocation() === "free", { what: "the pet landed" });

  // The pet walks on, talking all the while; its box and its bubble's at each frame.
  await pelko.run(() => {
    const pet = document.querySelector(".pelko-pet-container.full-mode");
    const bubble = document.querySelector(".pelko-speech-bubble");
    const boxOf = (el) => {
      const box = el.getBoundingClientRect();
      return [box.left, box.top, box.width, box.height];
    };
    const say = () => window.pelko.pet.say("Walking along the desktop, talking all the way");
    say();
    const talking = setInterval(say, 2000);
    const walk = { path: [], from: boxOf(pet)[0], walked: 0, done: false };
    window.__e2eWalk = walk;
    const record = () => {
      requestAnimationFrame(record);
      // Once stopped it walks no more, so nothing covers its trail again.
      const state = window.pelko.pet.getState();
      if (walk.done) {
        clearInterval(talking);
        if (state === "walk") window.pelko.pet.setState("idle");
        return;
      }
      if (state !== "walk") window.pelko.pet.setState("walk");
      const box = boxOf(pet);
      walk.path.push(box);
      if (bubble.classList.contains("visible")) walk.path.push(boxOf(bubble));
      walk.walked = Math.max(walk.walked, Math.abs(box[0] - walk.from));
    };
    requestAnimationFrame(record);
  });
  await pelko.waitFor(() => window.__e2eWalk.walked >= 320, { what: "the pet walked 320 px" });
  const path = await pelko.run(() => {
    window.__e2eWalk.done = true;
    window.pelko.pet.setState("idle");
    return window.__e2eWalk.path;
  });
  const points = pointsPassed(path, await shownNow(pelko), { origin, ratio, backdrop });
  assert.ok(points.length >= 5, `the walk gave ${points.length} points to look at`);
  assert.deepEqual(await pointsNotShowingTheDesktop(points), []);
});

test("where the hub stood, the desktop shows again once it has collapsed", { skip }, async (t) => {
  const backdrop = await openBackdrop(t);
  const pelko = await startPelko(t);
  await pastStartupGreeting(pelko);
  const origin = pelko.screenOrigin();
  await pelko.run(() => window.pelko.island.setState("expanded"));
  const hub = await pelko.waitFor(
    () => {
      const box = document.querySelector(".pelko-island").getBoundingClientRect();
      return box.height > 400 && [box.left, box.top, box.width, box.height];
    },
    { what: "the open hub" },
  );
  const ratio = await pelko.run(() => window.devicePixelRatio || 1);
  const box = toScreen(origin, ratio, hub);
  // A grid over the hub, below where the idle pill will be.
  const points = [];
  for (let y = box.y + 120; y < box.y + box.height - 10; y += 60)
    for (let x = box.x + 20; x < box.x + box.width - 10; x += 60)
      if (near(backdrop, { x, y }, -10)) points.push({ x: Math.round(x), y: Math.round(y) });
  const deadline = Date.now() + 10_000;
  let covered = 0;
  while (covered < points.length * 0.9 && Date.now() < deadline) {
    const shown = screen();
    covered = points.filter(({ x, y }) => !showsDesktop(shown.pixel(x, y))).length;
  }
  assert.ok(covered >= points.length * 0.9, `the hub covers ${covered} of ${points.length} points`);
  await pelko.run(() => window.pelko.island.setState("idle"));
  assert.deepEqual(await pointsNotShowingTheDesktop(points), []);
});
