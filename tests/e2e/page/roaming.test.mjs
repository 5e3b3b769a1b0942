// The free pet in the real program, on and beside a real window.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { test } from "node:test";
import { findWindow, startPelko, TEST_WINDOW } from "./lib/pelko.mjs";
import { DEADLINE_MS } from "./lib/deadline.mjs";

const TITLE = "Roaming helper";
/** Opens an application window whose frame spans the screen's middle; closed after the test. */
async function openHelperWindow(t) {
  const child = spawn(
    TEST_WINDOW,
    ["--title", TITLE, "--geometry", "600x200+660+520", "--colour", "4a6fa5"],
    { stdio: "ignore" },
  );
  t.after(() => child.kill());
  const exited = new Promise((done) => child.once("exit", done));
  const id = await findWindow(["--name", `^${TITLE}$`]);
  return { id, exited };
}

/** The window's frame (with the window manager's border), in screen px. */
function frameOf(id) {
  const info = execFileSync("xwininfo", ["-id", id], { encoding: "utf8" });
  const read = (label) => Number(info.match(new RegExp(`${label}:\\s+(-?\\d+)`))[1]);
  const extents = execFileSync("xprop", ["-id", id, "_NET_FRAME_EXTENTS"], { encoding: "utf8" });
  const [left, right, top, bottom] = (extents.match(/=\s*(.*)$/m)?.[1] ?? "0, 0, 0, 0")
    .split(",")
    .map(Number);
  const x = read("Absolute upper-left X");
  const y = read("Absolute upper-left Y");
  return {
    x: x - left,
    y: y - top,
    width: read("Width") + left + right,
    height: read("Height") + top + bottom,
  };
}

/** The free pet's box on the screen, in screen px; null while it is not free. */
function petOnScreen(pelko, origin) {
  return pelko.run((origin) => {
    const box = document.querySelector(".pelko-pet-container.full-mode").getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    return {
      location: window.pelko.pet.getLocation(),
      x: origin.x + box.left * ratio,
      y: origin.y + box.top * ratio,
      width: box.width * ratio,
    };
  }, origin);
}

/** The top-level window under the pointer, as the X server picks it (input shapes count). */
function windowUnderPointer() {
  const shell = execFileSync("xdotool", ["getmouselocation", "--shell"], { encoding: "utf8" });
  return shell.match(/WINDOW=(\d+)/)[1];
}

/** Polls check() every 20 ms until it holds; false after timeoutMs. */
async function eventually(check, timeoutMs = DEADLINE_MS) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    if (check()) return true;
    await new Promise((done) => setTimeout(done, 20));
  }
  return check();
}

test("the pet lands on a window's top, takes clicks there, and falls when the window goes", async (t) => {
  const pelko = await startPelko(t);
  // The desktop services report windows, in screen px, as they appear and move.
  const updates = await pelko.listen("walkable-windows-updated");
  const helper = await openHelperWindow(t);
  const frame = frameOf(helper.id);
  const origin = pelko.screenOrigin();

  let listed;
  while (!listed) listed = (await updates.next()).find((w) => w.hwnd === Number(helper.id));
  assert.deepEqual(
    [listed.x, listed.y, listed.width],
    [frame.x, frame.y, frame.width],
    "the reported frame is the window manager's frame",
  );
  await pelko.run(() => window.pelko.app.setMode("free"));
  const standing = await pelko.waitFor(
    (origin, top) => {
      const box = document.querySelector(".pelko-pet-container.full-mode").getBoundingClientRect();
      const y = origin.y + box.top * (window.devicePixelRatio || 1);
      return window.pelko.pet.getLocation() === "free" && Math.abs(y - (top - 120)) < 1 && box;
    },
    { what: "the pet standing on the window's top" },
    origin,
    frame.y,
  );
  assert.ok(standing.left + origin.x >= frame.x - 20, "the pet stands within the window's band");

  // A click on the pet reaches the page: it pats it.
  const xp = () => JSON.parse(localStorage.getItem("pelko_pet_stats") ?? "{}").totalXP ?? 0;
  const before = await pelko.run(xp);
  await pelko.run(() => window.pelko.pet.setState("idle"));
  const pet = await petOnScreen(pelko, origin);
  await pelko.run(() => {
    const el = document.querySelector(".pelko-pet-container.full-mode");
    el.addEventListener("pointerover", () => (window.__e2eOverPet = true), { once: true });
  });
  execFileSync("xdotool", [
    "mousemove",
    String(Math.round(pet.x + 70)),
    String(Math.round(pet.y + 70)),
  ]);
  // The pointer reaches the page there only once the window's input shape covers the pet.
  await pelko.waitFor(() => window.__e2eOverPet === true, { what: "the pointer on the pet" });
  const pelkoWindow = windowUnderPointer();
  execFileSync("xdotool", ["click", "1"]);
  await pelko.waitFor(
    (before) =>
      (JSON.parse(localStorage.getItem("pelko_pet_stats") ?? "{}").totalXP ?? 0) >= before + 5,
    { what: "the pat's experience" },
    before,
  );
  assert.equal(await pelko.run(xp), before + 5);

  // Beside the pet, on the window beneath, the X server hands the pointer to that window.
  const beside = { x: frame.x + 40, y: frame.y + frame.height - 40 };
  assert.ok(beside.x + 10 < pet.x || beside.y > pet.y + 150, "the point lies beside the pet");
  execFileSync("xdotool", ["mousemove", String(beside.x), String(beside.y)]);
  assert.ok(
    await eventually(() => windowUnderPointer() !== pelkoWindow),
    "the pointer beside the pet is over the window beneath",
  );
  execFileSync("xdotool", ["click", "1"]);
  assert.equal(await pelko.run(xp), before + 5, "the click beside the pet did not reach it");

  // Closed as a user closes it, through the window manager.
  execFileSync("wmctrl", ["-i", "-c", helper.id]);
  await helper.exited;

  // The desktop services report the window gone; the pet falls to the ground.
  // With no panel the work area is the whole screen: the ground is 160 px above its bottom.
  // (The page may be a row or two taller than the screen, rows nobody sees.)
  await pelko.waitFor(
    () => {
      const box = document.querySelector(".pelko-pet-container.full-mode").getBoundingClientRect();
      return (
        window.pelko.pet.getLocation() === "free" &&
        Math.abs(box.top - (window.screen.height - 160)) < 0.5
      );
    },
    { what: "the pet on the ground" },
  );
});
