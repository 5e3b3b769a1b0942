// The program as a user's mouse meets it: where the page's elements are on the
// screen, real clicks there, and the window's X input region.
import { execFileSync } from "node:child_process";
import { resolve } from "node:path";
import { REPO } from "./pelko.mjs";

const INPUT_REGION_PROBE = resolve(
  REPO,
  process.env.PELKO_BUILD_DIR ?? "build",
  "tests/support/pelko_input_region",
);

/** An element's box on the screen, in screen px. */
export function boxOnScreen(pelko, selector) {
  const origin = pelko.screenOrigin();
  return pelko.run(
    (selector, origin) => {
      const box = document.querySelector(selector).getBoundingClientRect();
      const ratio = window.devicePixelRatio || 1;
      return {
        x: origin.x + box.left * ratio,
        y: origin.y + box.top * ratio,
        width: box.width * ratio,
        height: box.height * ratio,
      };
    },
    selector,
    origin,
  );
}

export function centre(box) {
  return { x: Math.round(box.x + box.width / 2), y: Math.round(box.y + box.height / 2) };
}

/**
 * A point of the pill whatever its size, also while it still grows or
 * shrinks: on its centre line, just below its top edge, which stays put.
 */
export async function pillPoint(pelko) {
  const box = await boxOnScreen(pelko, ".pelko-island");
  return {
    x: Math.round(box.x + box.width / 2),
    y: Math.round(box.y + Math.min(box.height / 2, 16)),
  };
}

/** Moves the pointer there and clicks at once, as one motion of the user's hand. */
export function clickAt({ x, y }) {
  execFileSync("xdotool", ["mousemove", String(x), String(y), "click", "1"]);
}

/** The windows right below the root, mapped or not (override-redirect popups among them). */
export function topWindows() {
  const tree = execFileSync("xwininfo", ["-root", "-children"], { encoding: "utf8" });
  return new Set([...tree.matchAll(/^\s+(0x[0-9a-f]+) /gm)].map((match) => match[1]));
}

/**
 * A window right below the root, not among `before`, that is on screen now
 * (a menu, a drop-down's list); null when none is. Tooltips do not count:
 * the toolkit shows one wherever the pointer rests on an element with a title.
 */
export function mappedTopWindow(before) {
  for (const id of topWindows()) {
    if (before.has(id)) continue;
    let info;
    let type;
    try {
      info = execFileSync("xwininfo", ["-id", id], { encoding: "utf8", stdio: "pipe" });
      type = execFileSync("xprop", ["-id", id, "_NET_WM_WINDOW_TYPE"], {
        encoding: "utf8",
        stdio: "pipe",
      });
    } catch {
      continue; // gone since the list was read
    }
    if (/Map State: IsViewable/.test(info) && !/_NET_WM_WINDOW_TYPE_TOOLTIP/.test(type)) return id;
  }
  return null;
}

/** Counts the page's pointer presses on the pill in `window.__e2ePillPresses`. */
export function countPillPresses(pelko) {
  return pelko.run(() => {
    window.__e2ePillPresses = 0;
    document
      .querySelector(".pelko-island")
      .addEventListener("pointerdown", () => window.__e2ePillPresses++);
  });
}

/**
 * The window's input region as the X server holds it: rectangles
 * { x, y, width, height } relative to the window, of the server's own cut.
 */
export function inputRegion(windowId) {
  const text = execFileSync(INPUT_REGION_PROBE, [windowId], { encoding: "utf8" });
  return JSON.parse(text).map(([x, y, width, height]) => ({ x, y, width, height }));
}

/** Whether two lists of rectangles cover the same pixels. */
export function samePixels(a, b) {
  const pixels = (rects) => {
    const set = new Set();
    for (const { x, y, width, height } of rects)
      for (let row = y; row < y + height; row++)
        for (let column = x; column < x + width; column++) set.add(`${column},${row}`);
    return set;
  };
  const first = pixels(a);
  const second = pixels(b);
  return first.size === second.size && [...first].every((pixel) => second.has(pixel));
}
