// The free pet in the real program, on and beside a real window.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { test } from "node:test";
import { startPelko } from "./lib/pelko.mjs";

const TITLE = "pelko-roaming-helper";

/** Opens a plain X window (xmessage) whose frame spans the screen's middle; closed after the test. */
async function openHelperWindow(t) {
  const child = spawn("xmessage", ["-title", TITLE, "-geometry", "600x200+660+520", "helper"], {
    stdio: "ignore",
  });
  t.after(() => child.kill());
  const exited = new Promise((done) => child.once("exit", done));
  const id = execFileSync("xdotool", ["search", "--sync", "--name", TITLE], { encoding: "utf8" })
    .trim()
    .split("\n")[0];
  return { id, exited };
}

/** The window's frame (with the window manager's border) and its buttons, in screen px. */
function frameOf(id) {
  const info = execFileSync("xwininfo", ["-id", id], { encoding: "utf8" });
  const read = (label) => Number(info.match(new RegExp(`${label}:\\s+(-?\\d+)`))[1]);
  const extents = execFileSync("xprop", ["-id", id, "_NET_FRAME_EXTENTS"], { encoding: "utf8" });
  const [left, right, top, bottom] = (extents.match(/=\s*(.*)$/m)?.[1] ?? "0, 0, 0, 0")
    .split(",")
    .map(Number);
  const client = {
    x: read("Absolute upper-left X"),
    y: read("Absolute upper-left Y"),
    width: read("Width"),
    height: read("Height"),
  };
  return {
    client,
    frame: {
      x: client.x - left,
      y: client.y - top,
      width: client.width + left + right,
      height: client.height + top + bottom,
    },
  };
}

/** xmessage's one button: the smallest child window at the bottom of the client. */
function buttonOf(id) {
  const tree = execFileSync("xwininfo", ["-tree", "-id", id], { encoding: "utf8" });
  const boxes = [...tree.matchAll(/(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+(-?\d+)\+(-?\d+)/g)].map(
    ([, w, h, x, y]) => ({ x: Number(x), y: Number(y), width: Number(w), height: Number(h) }),
  );
  return boxes.sort((a, b) => b.y - a.y)[0];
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
async function eventually(check, timeoutMs = 5000) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    if (check()) return true;
    await new Promise((done) => setTimeout(done, 20));
  }
  return check();
}

test("the pet lands on a window's top, takes clicks there, and falls when the window goes", async (t) => {
  const pelko = await startPelko(t);
  const helper = await openHelperWindow(t);
  const { frame } = frameOf(helper.id);
  const origin = pelko.screenOrigin();

  // The page hears the window list as the desktop services send it, in screen px.
  await pelko.run(
    (frame) =>
      window.__PELKO__.event.emit("walkable-windows-updated", [
        { hwnd: 77, title: "helper", process_name: "xmessage", ...frame },
      ]),
    frame,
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

  // A click beside the pet goes through to the window beneath: its button closes it.
  const button = buttonOf(helper.id);
  assert.ok(
    button.y > pet.y + 140 || button.x + button.width < pet.x,
    "the button lies beside the pet",
  );
  const [bx, by] = [button.x + button.width / 2, button.y + button.height / 2].map(Math.round);
  execFileSync("xdotool", ["mousemove", String(bx), String(by)]);
  // The window lets the mouse through there once its input shape no longer covers the point.
  assert.ok(
    await eventually(() => windowUnderPointer() !== pelkoWindow),
    "the pointer beside the pet is over the window beneath",
  );
  execFileSync("xdotool", ["click", "1"]);
  const closed = await Promise.race([
    helper.exited.then(() => true),
    new Promise((done) => setTimeout(() => done(false), 10_000)),
  ]);
  assert.ok(closed, "the click beside the pet reached the window's button");

  // The desktop services report the window gone; the pet falls to the ground.
  await pelko.run(() => window.__PELKO__.event.emit("walkable-windows-updated", []));
  // With no panel the work area is the whole screen: the ground is 160 px above its bottom.
  await pelko.waitFor(
    () => {
      const box = document.querySelector(".pelko-pet-container.full-mode").getBoundingClientRect();
      return (
        window.pelko.pet.getLocation() === "free" &&
        Math.abs(box.top - (window.innerHeight - 160)) < 0.5
      );
    },
    { what: "the pet on the ground" },
  );
});
