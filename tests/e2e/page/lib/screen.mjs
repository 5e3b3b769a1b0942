// What the screen shows, as the compositor (or, without one, the X server)
// shows it: a backdrop of one colour beneath the program, pictures of parts
// of the root window, and where the page's things lie on the screen.
import { execFileSync, spawn, spawnSync } from "node:child_process";
import { once } from "node:events";
import { resolve } from "node:path";
import { REPO, findWindow, windowBox } from "./pelko.mjs";

/** The backdrop's colour: anything else on it was drawn by the program. */
export const DESKTOP = [0x3a, 0x6e, 0xa5];
/**
 * How far a sample may be off the desktop's colour and still show the
 * desktop: the last levels of a live shadow's soft tail (the bubble's drop
 * shadow, the pill's) reach further than the reach allowed around each
 * thing; a stale copy of anything is far off.
 */
const SHADOW_TAIL = 3;
const BUILD = resolve(REPO, process.env.PELKO_BUILD_DIR ?? "build");
const SAMPLER = resolve(BUILD, "tests/support/pelko_screen_sampler");
const TEST_WINDOW = resolve(BUILD, "tests/support/pelko_test_window");

/** Whether the sandbox runs a compositor (only then do translucent pixels blend). */
export const composited = (process.env.PELKO_SANDBOX_COMPOSITOR ?? "xcompmgr") !== "none";

/** The screen's size in px. */
export function screenSize() {
  const match = execFileSync("xdpyinfo", { encoding: "utf8" }).match(/dimensions:\s+(\d+)x(\d+)/);
  return { width: Number(match[1]), height: Number(match[2]) };
}

/** The desktop's work area (the screen less the window manager's panels), screen px. */
export function workArea() {
  const text = execFileSync("xprop", ["-root", "_NET_WORKAREA"], { encoding: "utf8" });
  const numbers = text
    .match(/=\s*(.*)$/m)?.[1]
    .split(",")
    .map(Number);
  if (!numbers || numbers.length < 4 || numbers.some(Number.isNaN)) {
    const { width, height } = screenSize();
    return { x: 0, y: 0, width, height };
  }
  const [x, y, width, height] = numbers;
  return { x, y, width, height };
}

/**
 * A window of the desktop's colour over the whole screen, beneath the
 * overlay, gone after the test. Answers the part of its box (screen px) that
 * no panel of the window manager covers: the only part of the screen where
 * the desktop's colour can be expected (a window manager's frame lies
 * around it).
 */
export async function openBackdrop(t, title = "Screen backdrop") {
  const { width, height } = screenSize();
  const hex = DESKTOP.map((c) => c.toString(16).padStart(2, "0")).join("");
  const child = spawn(
    TEST_WINDOW,
    ["--title", title, "--geometry", `${width}x${height}+0+0`, "--colour", hex],
    { stdio: "ignore" },
  );
  t.after(async () => {
    child.kill();
    if (child.exitCode === null && child.signalCode === null) await once(child, "exit");
  });
  const box = windowBox(await findWindow(["--onlyvisible", "--name", `^${title}$`]));
  return intersect(box, workArea());
}

function showsDesktop(r, g, b) {
  return (
    Math.abs(r - DESKTOP[0]) <= SHADOW_TAIL &&
    Math.abs(g - DESKTOP[1]) <= SHADOW_TAIL &&
    Math.abs(b - DESKTOP[2]) <= SHADOW_TAIL
  );
}

/** A picture: `width` × `height` samples of RGB, `step` screen px apart, from (`x`, `y`). */
export class Picture {
  constructor(box, step, bytes, time = 0) {
    Object.assign(this, { x: box.x, y: box.y, step, bytes, time });
    this.width = Math.ceil(box.width / step);
    this.height = Math.ceil(box.height / step);
  }

  /** The sample at column, row. */
  at(column, row) {
    const i = 3 * (row * this.width + column);
    return [this.bytes[i], this.bytes[i + 1], this.bytes[i + 2]];
  }

  /**
   * Screen points (sample centres) inside `region` whose colour is not the
   * desktop's and which lie in none of `allowed` (screen boxes).
   */
  strayPoints(region, allowed = []) {
    const points = [];
    for (const { x, y, rgb } of this.samples(region)) {
      if (showsDesktop(...rgb)) continue;
      if (allowed.some((box) => inside(box, { x, y }))) continue;
      points.push({ x, y });
    }
    return points;
  }

  /** The mean grey (the mean of the three channels) over `region`, leaving out `except`. */
  meanGrey(region, except = []) {
    let sum = 0;
    let count = 0;
    for (const { x, y, rgb } of this.samples(region)) {
      if (except.some((box) => inside(box, { x, y }))) continue;
      sum += (rgb[0] + rgb[1] + rgb[2]) / 3;
      count++;
    }
    return count === 0 ? NaN : sum / count;
  }

  /** How many samples inside `region` are darker than `grey` (the mean of their channels). */
  countDarker(region, grey) {
    let count = 0;
    for (const { rgb } of this.samples(region)) if ((rgb[0] + rgb[1] + rgb[2]) / 3 < grey) count++;
    return count;
  }

  /**
   * As countDarker, leaving out the samples next to one that shows the
   * desktop: the outermost edge of what is drawn.
   */
  countDarkerWithin(region, grey) {
    let count = 0;
    for (const { column, row, rgb } of this.samples(region)) {
      if ((rgb[0] + rgb[1] + rgb[2]) / 3 >= grey) continue;
      if (!this.touchesDesktop(column, row)) count++;
    }
    return count;
  }

  /** Whether a sample beside the one at column, row (its eight neighbours) shows the desktop. */
  touchesDesktop(column, row) {
    for (let r = Math.max(0, row - 1); r <= Math.min(this.height - 1, row + 1); r++)
      for (let c = Math.max(0, column - 1); c <= Math.min(this.width - 1, column + 1); c++)
        if ((r !== row || c !== column) && showsDesktop(...this.at(c, r))) return true;
    return false;
  }

  /**
   * Along the row at screen `y`, from each end of what is drawn there (the
   * first and last samples that are not the desktop's) inwards, how many
   * samples in a row are darker than `grey`: an outline's width, or more
   * where old outlines lie beside it. Null where the row shows only desktop.
   */
  darkEnds(y, grey) {
    const row = Math.floor((y - this.y) / this.step);
    if (row < 0 || row >= this.height) return null;
    const drawn = [];
    for (let column = 0; column < this.width; column++)
      if (!showsDesktop(...this.at(column, row))) drawn.push(column);
    if (drawn.length === 0) return null;
    const dark = (column) => {
      const [r, g, b] = this.at(column, row);
      return (r + g + b) / 3 < grey;
    };
    const run = (from, step) => {
      let count = 0;
      // The outermost sample may be the edge's blend with the desktop.
      for (let column = from; column >= 0 && column < this.width; column += step) {
        if (dark(column)) count++;
        else if (count > 0 || Math.abs(column - from) > 1) break;
      }
      return count * this.step;
    };
    return { left: run(drawn[0], 1), right: run(drawn.at(-1), -1) };
  }

  /** The samples inside `region`: their screen points, places in the picture and colours. */
  *samples(region) {
    for (let row = 0; row < this.height; row++) {
      const y = this.y + row * this.step;
      if (y < region.y || y >= region.y + region.height) continue;
      for (let column = 0; column < this.width; column++) {
        const x = this.x + column * this.step;
        if (x < region.x || x >= region.x + region.width) continue;
        yield { x, y, column, row, rgb: this.at(column, row) };
      }
    }
  }
}

const areaText = (box) =>
  `${Math.round(box.width)}x${Math.round(box.height)}+${Math.round(box.x)}+${Math.round(box.y)}`;

/** A picture of `box` (screen px) as the screen shows it now. */
export function grab(box, step = 1) {
  const area = clip(box);
  const bytes = spawnSync(SAMPLER, [areaText(area)], { maxBuffer: 64 * 1024 * 1024 }).stdout;
  const full = new Picture(area, 1, bytes);
  if (step === 1) return full;
  const picture = new Picture(area, step, Buffer.alloc(0));
  const out = Buffer.alloc(picture.width * picture.height * 3);
  for (let row = 0; row < picture.height; row++)
    for (let column = 0; column < picture.width; column++)
      out.set(full.at(column * step, row * step), 3 * (row * picture.width + column));
  picture.bytes = out;
  return picture;
}

/**
 * Starts taking a picture of `box` every `everyMs` for at most `forMs`,
 * every `step` px; answers { stop, done }: stop() ends it early, done is a
 * promise of the pictures, each with its wall-clock time (ms since the
 * epoch, as the page's performance.timeOrigin + now()).
 */
export function startSampling(box, { everyMs = 50, forMs, step = 2 }) {
  const area = clip(box);
  const child = spawn(SAMPLER, [areaText(area), String(everyMs), String(forMs), String(step)], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  const chunks = [];
  child.stdout.on("data", (chunk) => chunks.push(chunk));
  const done = once(child, "close").then(() => {
    const all = Buffer.concat(chunks);
    const blank = new Picture(area, step, Buffer.alloc(0));
    const size = blank.width * blank.height * 3;
    const pictures = [];
    for (let at = 0; at + 8 + size <= all.length; at += 8 + size) {
      const micros = all.readBigUInt64LE(at);
      pictures.push(
        new Picture(area, step, all.subarray(at + 8, at + 8 + size), Number(micros) / 1000),
      );
    }
    return pictures;
  });
  return { stop: () => child.kill(), done };
}

function clip(box) {
  const { width, height } = screenSize();
  const x = Math.max(0, Math.floor(box.x));
  const y = Math.max(0, Math.floor(box.y));
  return {
    x,
    y,
    width: Math.max(1, Math.min(width, Math.ceil(box.x + box.width)) - x),
    height: Math.max(1, Math.min(height, Math.ceil(box.y + box.height)) - y),
  };
}

export function inside(box, { x, y }) {
  return x >= box.x && y >= box.y && x < box.x + box.width && y < box.y + box.height;
}

/** `box` grown by `margin` px on every side. */
export function grow(box, margin) {
  return {
    x: box.x - margin,
    y: box.y - margin,
    width: box.width + 2 * margin,
    height: box.height + 2 * margin,
  };
}

/** The smallest box holding all of `boxes`. */
export function union(boxes) {
  const left = Math.min(...boxes.map((b) => b.x));
  const top = Math.min(...boxes.map((b) => b.y));
  const right = Math.max(...boxes.map((b) => b.x + b.width));
  const bottom = Math.max(...boxes.map((b) => b.y + b.height));
  return { x: left, y: top, width: right - left, height: bottom - top };
}

/** The common part of two boxes (empty: zero width or height). */
export function intersect(a, b) {
  const x = Math.max(a.x, b.x);
  const y = Math.max(a.y, b.y);
  return {
    x,
    y,
    width: Math.max(0, Math.min(a.x + a.width, b.x + b.width) - x),
    height: Math.max(0, Math.min(a.y + a.height, b.y + b.height) - y),
  };
}

/**
 * Starts recording, on every frame of the page, the screen boxes of what it
 * shows that moves: the island (`island`), the free pet (`pet`), its bubble
 * (`bubble`) with the tail below it (`tail`) and a falling star (`star`),
 * each with the frame's wall-clock time. `pelko.run(() =>
 * window.__e2eScreen.stop())` ends it and answers the records.
 */
export async function recordShown(pelko) {
  const origin = pelko.screenOrigin();
  await pelko.run((origin) => {
    const ratio = window.devicePixelRatio || 1;
    const shown = (selector) => {
      const el = document.querySelector(selector);
      if (!el) return null;
      // Shown while it or its layer shows anything, also while it fades out.
      for (let node = el; node && node !== document.body; node = node.parentElement) {
        const style = getComputedStyle(node);
        if (style.display === "none" || Number(style.opacity) < 0.02) return null;
      }
      if (getComputedStyle(el).visibility === "hidden") return null;
      const box = el.getBoundingClientRect();
      if (box.width === 0 || box.height === 0) return null;
      return {
        x: origin.x + box.left * ratio,
        y: origin.y + box.top * ratio,
        width: box.width * ratio,
        height: box.height * ratio,
      };
    };
    const records = [];
    let running = true;
    const record = () => {
      if (!running) return;
      records.push({
        time: performance.timeOrigin + performance.now(),
        island: shown(".pelko-island"),
        pet: shown(".pelko-pet-container.full-mode"),
        bubble: shown(".pelko-speech-bubble"),
        tail: shown(".pelko-speech-bubble .bubble-tail"),
        star: shown(".pelko-falling-star"),
        location: window.pelko?.pet.getLocation(),
        islandState: window.pelko?.island.getState(),
      });
    };
    // Each frame is recorded as its animation callbacks begin (what the frame
    // before drew, moved on by the events since) and once they have all run
    // (a task after the frame: a part whose callback runs after this one's
    // still moves in it). The next frame is asked for at once: a loaded page
    // may draw again before that task runs, and no frame may go unrecorded.
    const frame = () => {
      if (!running) return;
      requestAnimationFrame(frame);
      record();
      setTimeout(record, 0);
    };
    requestAnimationFrame(frame);
    window.__e2eScreen = {
      records,
      stop: () => {
        running = false;
        return records;
      },
    };
  }, origin);
}

/** The wall-clock time in the page now, ms since the epoch. */
export function pageNow(pelko) {
  return pelko.run(() => performance.timeOrigin + performance.now());
}

/**
 * A check run in the page (its source goes into pelko.waitFor): nothing of the
 * pill, the free pet or a star has moved for a few frames.
 */
export const pageAtRest = () =>
  new Promise((resolve) => {
    const selectors = [".pelko-island", ".pelko-pet-container.full-mode", ".pelko-falling-star"];
    const boxes = () =>
      selectors.map((selector) => {
        const box = document.querySelector(selector)?.getBoundingClientRect();
        return box ? [box.x, box.y, box.width, box.height].map(Math.round).join() : "";
      });
    const first = boxes().join("|");
    let frames = 0;
    const look = () => {
      if (boxes().join("|") !== first) return resolve(false);
      if (++frames === 6) return resolve(true);
      requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  });
