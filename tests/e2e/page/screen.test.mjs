// What the screen shows while and after things move, checked on the root
// window as the compositor (or, without one, the X server) shows it, over a
// backdrop of one colour: little of a fast path stays behind the pet, nothing
// stays once it lands, the pill leaves nothing of its larger self once it has
// settled, and the shadow and glow around the music pill never build up.
// scripts/test runs this file under picom, without a compositor and with the
// composited renderer forced.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";
import { startPlayer } from "./lib/desktop-media.mjs";
import { pastStartupGreeting, startPelko, until } from "./lib/pelko.mjs";
import { boxOnScreen, centre } from "./lib/pointer.mjs";
import {
  composited,
  grab,
  grow,
  inside,
  intersect,
  openBackdrop,
  pageAtRest,
  recordShown,
  startSampling,
} from "./lib/screen.mjs";

// xcompmgr at times keeps stale pixels of a transparent window that the
// window itself no longer has (it shows them until it repaints the screen as
// a whole): the checks are for picom and for no compositor.
const skip =
  process.env.PELKO_SANDBOX_COMPOSITOR === "xcompmgr" &&
  "xcompmgr shows stale pixels of transparent windows";

/** How long after its end a change may still show, and how old a copy of a moving pet may be. */
const SETTLE_MS = 300;
const TRAIL_MS = 250;
/**
 * How much later than the page drew it a frame may reach the screen: the
 * compositor and the X server of a loaded machine draw late, and a picture
 * shows what they last drew. The composited renderer, forced on this
 * machine's software GL, spends hundreds of ms on a frame that brings new
 * layers (a pet let out of the pill), and its frames reach the screen that
 * much later.
 */
const SCREEN_LAG_MS = process.env.PELKO_RENDERING === "composited" ? 1500 : 250;
/**
 * How far behind the page a screen may fall when the machine's cores are
 * all busy: the compositor and the X server then show a frame seconds late.
 * A picture that shows one frame of that long ago whole, and nothing else,
 * is of a screen that lags; a copy left behind shows beside something newer,
 * and no single frame explains both.
 */
const MAX_SCREEN_LAG_MS = 3000;
/** How far each thing's drawing may reach beyond its box: edges, shadows, glows. */
const REACH = { pet: 12, bubble: 40, tail: 40, star: 24, island: 80 };
/**
 * Drawn without compositing, the bubble has no soft shadow: what shows
 * further off its box and its tail's than their edge and a frame of its rise
 * as it pops up is something the view kept.
 */
const SOFTWARE_REACH = { ...REACH, bubble: 4, tail: 4 };

/** The reach of each thing as the page draws it now. */
async function reachOf(pelko) {
  const software = await pelko.run(() =>
    document.documentElement.classList.contains("software-rendering"),
  );
  return software ? SOFTWARE_REACH : REACH;
}

/** A few stray samples are edges caught between two frames. */
const STRAY_ALLOWED = 6;

/** The boxes, grown by their `reach`, of what the records show from `since` to `until`. */
function shownBetween(records, since, until, reach) {
  const boxes = [];
  for (const record of records) {
    if (record.time < since || record.time > until) continue;
    for (const [kind, margin] of Object.entries(reach))
      if (record[kind]) boxes.push(grow(record[kind], margin));
  }
  return boxes;
}

/**
 * The samples of each picture that show neither the desktop nor anything
 * the page drew in the TRAIL_MS up to one of its frames (or in the frame
 * before that one: a page that stalls shows its last frame for longer), for
 * the frame of the last MAX_SCREEN_LAG_MS before the picture that leaves the
 * fewest: the screen shows one frame whole, and nothing older may stay.
 * Answers the worst picture's time, its stray points and the lag that
 * explained it best.
 */
function worstStray(pictures, records, region, reach) {
  const boxes = records.map((record) => shownBetween([record], -Infinity, Infinity, reach));
  let worst = { time: 0, points: [], lagMs: 0 };
  for (const picture of pictures) {
    const last = records.findLastIndex((record) => record.time <= picture.time + 50);
    if (last < 0) continue;
    // A page that waits for its last frame to reach the screen draws no new
    // one meanwhile: the screen's lag counts from the page's newest frame.
    const newest = Math.min(picture.time, records[last].time);
    let first = records.findIndex((record) => record.time >= newest - MAX_SCREEN_LAG_MS);
    if (first < 0 || first > last) first = last;
    // Each frame's window: from TRAIL_MS before it, and its predecessor, up to it.
    const windowStart = (i) =>
      Math.min(
        Math.max(i - 1, 0),
        records.findIndex((record) => record.time >= records[i].time - TRAIL_MS),
      );
    const oldest = windowStart(first);
    // For each sample off the desktop, the frames in reach that drew it.
    const drawnBy = picture.strayPoints(region).map((point) => {
      const frames = [];
      for (let i = oldest; i <= last; i++)
        if (boxes[i].some((box) => inside(box, point))) frames.push(i);
      return { point, frames };
    });
    let best = null;
    for (let i = first; i <= last; i++) {
      const from = windowStart(i);
      const points = drawnBy
        .filter(({ frames }) => !frames.some((frame) => frame >= from && frame <= i))
        .map(({ point }) => point);
      if (!best || points.length <= best.points.length)
        best = { time: picture.time, points, lagMs: Math.max(0, picture.time - records[i].time) };
    }
    if (best.points.length > worst.points.length) worst = best;
  }
  return worst;
}

/**
 * Whether `picture`, taken after the rest at `rest`, shows one frame from
 * before it whole and alone: a screen that lags. The latest frame that
 * explains it is the one judged, so a copy of the last moments of the motion
 * left beside what the page shows at rest counts as a copy, not as lag.
 */
function showsFrameBeforeRest(picture, records, region, reach, rest) {
  const best = worstStray([picture], records, region, reach);
  return best.points.length <= STRAY_ALLOWED && picture.time - best.lagMs < rest;
}

const describe = (points) =>
  `${points.length} stray samples, e.g. ${JSON.stringify(points.slice(0, 4))}`;

/**
 * The mouse pressed on the pet, moved by each of `offsets` (screen px from
 * where it was pressed) in turn, `stepSeconds` apart, and released.
 */
async function dragPet(pelko, offsets, stepSeconds) {
  await pelko.run(() => window.__pelkoBench.pausePetMotion(false));
  // The window may take the pointer over the pet only once it is there (and
  // the pet may have moved on meanwhile): it is moved there until the page sees it.
  let at = null;
  let wiggle = 0;
  await until(async () => {
    wiggle = 1 - wiggle;
    at = centre(await boxOnScreen(pelko, ".pelko-pet-container.full-mode"));
    execFileSync("xdotool", ["mousemove", String(at.x + wiggle), String(at.y)]);
    return pelko.run(() =>
      document.querySelector(".pelko-pet-container.full-mode")?.matches(":hover"),
    );
  }, "the pointer over the pet");
  const moves = offsets.flatMap(({ x, y }) => [
    "mousemove",
    String(at.x + x),
    String(at.y + y),
    "sleep",
    String(stepSeconds),
  ]);
  execFileSync("xdotool", ["mousedown", "1", ...moves, "mouseup", "1"]);
}

/**
 * Lets the pet out and waits until it stands on the ground with the page at
 * rest and the hint it gives once let out gone: only the pet is left in its box.
 */
async function letOut(pelko) {
  await pelko.run(() => window.pelko.app.setMode("free"));
  await pelko.waitFor(
    `async () => window.pelko.pet.getLocation() === "free" && (await (${pageAtRest})())`,
    { what: "the pet on the ground" },
  );
  await pelko.waitFor(
    () => getComputedStyle(document.querySelector(".pelko-speech-bubble")).opacity === "0",
    { what: "the let-out hint gone" },
  );
}

/** Whether two boxes (or their absence) are the same within half a pixel. */
function sameBox(a, b) {
  if (!a || !b) return a === b;
  return ["x", "y", "width", "height"].every((key) => Math.abs(a[key] - b[key]) <= 0.5);
}

/** The time of the first record from which on nothing the records show moves any more. */
function restedAt(records) {
  let at = records.length - 1;
  const last = records[at];
  while (at > 0 && Object.keys(REACH).every((kind) => sameBox(records[at - 1][kind], last[kind])))
    at--;
  return records[at].time;
}

/**
 * Runs `act` while the screen is sampled and the page's things recorded,
 * until `ended` (a page check) holds and nothing moves. Checks that no
 * picture shows a copy older than TRAIL_MS while things move, and that from
 * SETTLE_MS after they came to rest nothing but what the page now shows is
 * drawn.
 */
async function checkMotion(pelko, backdrop, { what, act, ended = () => true }) {
  const region = grow(backdrop, -4);
  const reach = await reachOf(pelko);
  await recordShown(pelko);
  // Only the records not yet fetched are fetched: the page would otherwise
  // write out all of them on each look, a load of its own on a slow machine.
  const fetched = [];
  const recordsSoFar = async (stop = false) => {
    const newer = await pelko.run(
      (from, stop) => (stop ? window.__e2eScreen.stop() : window.__e2eScreen.records).slice(from),
      fetched.length,
      stop,
    );
    fetched.push(...newer);
    return fetched;
  };
  // What came before (the pill settling after the greeting) may still be on
  // a screen that lags the page, and the records cannot explain it: the
  // check starts from a screen that shows only what the page draws now.
  await pelko.waitFor(pageAtRest, { what: `the page at rest before ${what}` });
  await until(async () => {
    const records = await recordsSoFar();
    if (records.length === 0) return false;
    const now = shownBetween([records.at(-1)], 0, Infinity, reach);
    return grab(region, 3).strayPoints(region, now).length <= STRAY_ALLOWED;
  }, `a screen that shows only what the page draws before ${what}`);
  const sampling = startSampling(region, { everyMs: 50, forMs: 30_000, step: 3 });
  await act();
  await pelko.waitFor(`async () => (await (${ended})()) && (await (${pageAtRest})())`, {
    what: `${what} at rest`,
  });
  // Pictures are taken until the last motion the records show is long enough
  // past; then one more, of the screen at rest (a loaded machine takes
  // pictures slowly), which counts only if nothing moved again meanwhile
  // (a bubble of the pet's own may come late), and is taken again while it
  // shows an earlier frame whole (a screen that lags).
  let last = null;
  let rest = 0;
  await until(async () => {
    rest = restedAt(await recordsSoFar());
    if (Date.now() <= rest + SETTLE_MS + SCREEN_LAG_MS + 500) return false;
    last = grab(region, 3);
    last.time = Date.now();
    const records = await recordsSoFar();
    if (restedAt(records) !== rest) return false;
    const now = shownBetween([records.at(-1)], 0, Infinity, reach);
    const lagging =
      last.strayPoints(region, now).length > STRAY_ALLOWED &&
      showsFrameBeforeRest(last, records, region, reach, rest);
    return !lagging || Date.now() > rest + SETTLE_MS + MAX_SCREEN_LAG_MS;
  }, "a moment of rest on the screen");
  sampling.stop();
  const pictures = (await sampling.done).filter((picture) => picture.time < last.time);
  pictures.push(last);
  const records = [...(await recordsSoFar(true))];
  assert.ok(pictures.length >= 3, `${pictures.length} pictures of ${what}`);
  // What moved after the last picture is not judged.
  while (records.length > 1 && records.at(-1).time > last.time) records.pop();

  const moving = pictures.filter((picture) => picture.time < rest);
  const trail = worstStray(moving, records, region, reach);

  assert.ok(
    trail.points.length <= STRAY_ALLOWED,
    `${what}: copies older than ${TRAIL_MS} ms, ${Math.round(rest - trail.time)} ms before rest ` +
      `(the screen at best ${Math.round(trail.lagMs)} ms behind): ${describe(trail.points)}`,
  );
  // From SETTLE_MS after the rest on, the screen shows what the page now
  // draws, or (lagging) an earlier frame whole; the last picture shows the rest.
  const now = shownBetween([records.at(-1)], 0, Infinity, reach);
  const after = pictures.filter((picture) => picture.time >= rest + SETTLE_MS + SCREEN_LAG_MS);
  assert.ok(after.length > 0, `a picture ${SETTLE_MS} ms after ${what} came to rest`);
  for (const picture of after) {
    const points = picture.strayPoints(region, now);
    const lagging = picture !== last && showsFrameBeforeRest(picture, records, region, reach, rest);
    assert.ok(
      points.length <= STRAY_ALLOWED || lagging,
      `${what}: ${Math.round(picture.time - rest)} ms after coming to rest: ${describe(points)}`,
    );
  }
}

test(
  "the pet let out, flung, dropped and let out talking leaves little of its path, and nothing once it lands",
  { skip },
  async (t) => {
    const backdrop = await openBackdrop(t);
    const pelko = await startPelko(t);
    await pastStartupGreeting(pelko);
    // Landed, the pet is held still (the bench's switch), so no walk of its own follows.
    const landed = () => {
      if (window.pelko.pet.getLocation() !== "free") return false;
      window.__pelkoBench.pausePetMotion(true);
      return true;
    };

    await checkMotion(pelko, backdrop, {
      what: "the let-out",
      act: () => pelko.run(() => window.pelko.app.setMode("free")),
      ended: landed,
    });

    await checkMotion(pelko, backdrop, {
      what: "a fling",
      act: () =>
        dragPet(
          pelko,
          [1, 2, 3, 4, 5, 6].map((i) => ({ x: -45 * i, y: -40 * i })),
          0.012,
        ),
      ended: landed,
    });

    await checkMotion(pelko, backdrop, {
      what: "a drop from a drag",
      act: () =>
        dragPet(
          pelko,
          [1, 2, 3, 4, 5, 6, 6, 6].map((i) => ({ x: 10 * i, y: -50 * i })),
          0.08,
        ),
      ended: landed,
    });

    // Called back, then let out talking: its bubble stands below the pill
    // while it falls past, then goes with it to the ground, where the hint it
    // gives on landing shows as it bounces and comes to rest.
    await pelko.run(() => {
      window.__pelkoBench.pausePetMotion(false);
      window.pelko.app.setMode("island");
    });
    await pelko.waitFor(() => window.pelko.pet.getLocation() === "inIsland", {
      what: "the pet back in the island",
    });
    await checkMotion(pelko, backdrop, {
      what: "a let-out while the bubble shows",
      act: () =>
        pelko.run(() => {
          window.pelko.app.setMode("free");
          window.pelko.pet.say("Out I go, talking all the way down");
        }),
      ended: landed,
    });
  },
);

test("the pill leaves nothing of its larger self once it settles", { skip }, async (t) => {
  const backdrop = await openBackdrop(t);
  const pelko = await startPelko(t);
  await pastStartupGreeting(pelko);

  await checkMotion(pelko, backdrop, {
    what: "the hub opening and closing",
    act: async () => {
      await pelko.run(() => window.pelko.island.setState("expanded"));
      await pelko.waitFor(
        () => document.querySelector(".pelko-island").getBoundingClientRect().height > 400,
        { what: "the open hub" },
      );
      await pelko.run(() => window.pelko.island.setState("idle"));
    },
    ended: () => window.pelko.island.getState() === "idle",
  });
});

test(
  "read-outs, cards and panels leave nothing of themselves once they go",
  { skip },
  async (t) => {
    const backdrop = await openBackdrop(t);
    const pelko = await startPelko(t);
    await pastStartupGreeting(pelko);
    const idle = () => window.pelko.island.getState() === "idle";

    // Caps Lock as a user presses it; pressed once more after, as it was.
    await checkMotion(pelko, backdrop, {
      what: "the Caps Lock read-out",
      act: async () => {
        t.after(() => execFileSync("xdotool", ["key", "Caps_Lock"]));
        execFileSync("xdotool", ["key", "Caps_Lock"]);
        await pelko.waitFor(() => window.pelko.island.getState() === "hud", {
          what: "the read-out",
        });
      },
      ended: idle,
    });
    for (const [what, card] of [
      ["a notification card", { appName: "Mail", title: "A letter", text: "Three lines of text" }],
      [
        "a card with buttons",
        {
          appName: "Timer",
          title: "Focus done",
          text: "Time for a break",
          actions: [
            { id: "start_break", label: "Start break", primary: true },
            { id: "add_5", label: "+5 min" },
            { id: "skip", label: "Skip" },
          ],
        },
      ],
    ]) {
      await checkMotion(pelko, backdrop, {
        what,
        act: async () => {
          await pelko.run((card) => window.pelko.island.notify(card), card);
          await pelko.waitFor(
            `async () => window.pelko.island.getState().startsWith("notification") && (await (${pageAtRest})())`,
            { what: "the card at rest" },
          );
          await pelko.run(() => window.pelko.island.setState("idle"));
        },
        ended: idle,
      });
    }
    await checkMotion(pelko, backdrop, {
      what: "the hub turned into the clipboard list and closed",
      act: async () => {
        await pelko.run(() => window.pelko.island.setState("expanded"));
        await pelko.waitFor(
          () => document.querySelector(".pelko-island").getBoundingClientRect().height > 400,
          { what: "the open hub" },
        );
        await pelko.run(() => window.pelko.island.setState("clipboard"));
        await pelko.waitFor(`async () => (${pageAtRest})()`, { what: "the clipboard list" });
        await pelko.run(() => window.pelko.island.setState("idle"));
      },
      ended: idle,
    });
  },
);

test("the bubble and a dropped star leave nothing once they go", { skip }, async (t) => {
  const backdrop = await openBackdrop(t);
  const pelko = await startPelko(t);
  await pastStartupGreeting(pelko);
  const free = () => {
    if (window.pelko.pet.getLocation() !== "free") return false;
    window.__pelkoBench.pausePetMotion(true);
    return true;
  };
  await pelko.run(() => window.pelko.app.setMode("free"));
  await pelko.waitFor(free, { what: "the free pet" });

  await checkMotion(pelko, backdrop, {
    what: "the bubble",
    act: async () => {
      await pelko.run(() => window.pelko.pet.say("A bubble that comes and goes"));
      await pelko.waitFor(
        () => getComputedStyle(document.querySelector(".pelko-speech-bubble")).opacity === "1",
        { what: "the bubble shown" },
      );
      await pelko.run(() => document.querySelector(".pelko-speech-bubble").click());
    },
    ended: () => getComputedStyle(document.querySelector(".pelko-speech-bubble")).opacity === "0",
  });
  await checkMotion(pelko, backdrop, {
    what: "a dropped star",
    act: () =>
      pelko.run(() => {
        window.__pelkoBench.pausePetMotion(false);
        window.pelko.app.setMode("free");
        document.getElementById("btn-pet-star")?.click();
      }),
    ended: () => {
      if (document.querySelector(".pelko-falling-star")) return false;
      window.__pelkoBench.pausePetMotion(true);
      return true;
    },
  });
});

/** Mean grey levels may differ this much from a fresh drawing. */
const GREY_TOLERANCE = 6;
const MUSIC_SECONDS = 60;
/**
 * Darker than this is near black: darker than the pet's outline and its
 * ground shadow's colour, which their own pixels drawn again and again
 * never pass, and than the desktop shaded by any shadow of the program.
 */
const NEAR_BLACK = 40;

/**
 * A fresh drawing: the page says a change ended, and the host repaints its
 * view whole; answers `look()` (an object holding a mean `grey`) once two
 * looks agree, when the screen shows it.
 */
async function freshLook(pelko, look) {
  await pelko.run(() => window.__PELKO__.paint?.({ moving: false }));
  let last = look();
  return until(async () => {
    await sleep(150);
    const now = look();
    const settled = Math.abs(now.grey - last.grey) < 1 ? now : null;
    last = now;
    return settled;
  }, "a fresh drawing on the screen");
}

/**
 * A fresh drawing's `look()`, a look each second for `seconds`, and a fresh
 * drawing's again.
 */
async function looksOverTime(pelko, look, seconds) {
  const reference = await freshLook(pelko, look);
  const seen = [];
  for (let second = 0; second < seconds; second++) {
    await sleep(1000);
    seen.push(look());
  }
  return { reference, seen, after: await freshLook(pelko, look) };
}

/**
 * Looks at the box of `selector` once a second for `seconds`: each look is
 * within GREY_TOLERANCE mean grey levels of a fresh drawing, and holds not
 * many more near black samples than a fresh drawing does (the poses of a
 * few seconds differ by a few); the pet stays where it was.
 */
async function checkRest(pelko, backdrop, { what, selector, seconds }) {
  const shown = await boxOnScreen(pelko, selector);
  const box = intersect(grow(shown, 8), grow(backdrop, -4));
  const look = () => {
    const picture = grab(box, 1);
    // Without a compositor the window shows its half-transparent edge unblended, as
    // dark as it is transparent, and cut where it is half so: how many of its samples
    // are near black follows the pose from one frame to the next (none to about a
    // hundred), so there only what lies within the edge counts.
    const dark = composited
      ? picture.countDarker(box, NEAR_BLACK)
      : picture.countDarkerWithin(box, NEAR_BLACK);
    return { grey: picture.meanGrey(box), dark };
  };
  const { reference, seen, after } = await looksOverTime(pelko, look, seconds);
  assert.ok(
    sameBox(shown, await boxOnScreen(pelko, selector)),
    `${what}: the pet stayed where it was`,
  );
  const darkAllowed = Math.round(1.6 * Math.max(reference.dark, after.dark)) + 3 * STRAY_ALLOWED;
  const text = seen.map(({ grey, dark }) => `${grey.toFixed(1)}/${dark}`).join(" ");
  const fresh = `fresh ${reference.grey.toFixed(1)}/${reference.dark} and ${after.grey.toFixed(1)}/${after.dark}`;
  assert.ok(
    Math.abs(after.grey - reference.grey) <= GREY_TOLERANCE,
    `${what}: fresh drawings differ (${fresh}; each second ${text})`,
  );
  assert.ok(
    seen.every(
      ({ grey, dark }) => Math.abs(grey - reference.grey) <= GREY_TOLERANCE && dark <= darkAllowed,
    ),
    `${what}: mean grey / near-black samples each second (${fresh}): ${text}`,
  );
}

test("the resting pet keeps its look, in the island and on the ground", { skip }, async (t) => {
  const backdrop = await openBackdrop(t);
  const pelko = await startPelko(t);
  await pastStartupGreeting(pelko);
  // No walks, no naps of its own: the pet stays where it is, blinking and breathing.
  await pelko.run(() => window.__pelkoBench.holdPetBehaviour(true));
  await pelko.run(() => window.pelko.pet.setState("idle"));
  await pelko.waitFor(pageAtRest, { what: "the pill at rest" });
  await checkRest(pelko, backdrop, {
    what: "the pet in the island",
    selector: ".pelko-pet-container.pill-mode",
    seconds: 30,
  });

  await letOut(pelko);
  // Half the minute idle, half curious: its head tilting under the question mark.
  for (const state of ["idle", "curious"]) {
    await pelko.run((state) => window.pelko.pet.setState(state), state);
    await checkRest(pelko, backdrop, {
      what: `the pet ${state} on the ground`,
      selector: ".pelko-pet-container.full-mode",
      seconds: 30,
    });
  }
});

/**
 * Darker than this is black drawn again and again: the dimmed pill shows the
 * desktop through it, lighter than this on the backdrop.
 */
const PILL_BLACK = 16;

for (const { where, seconds, letPetOut } of [
  { where: "in the island", seconds: MUSIC_SECONDS, letPetOut: false },
  // Without its pet the pill is dimmed: its own pixels are translucent.
  { where: "out", seconds: 30, letPetOut: true },
]) {
  test(
    `music with the pet ${where} keeps the pill and its surroundings as a fresh drawing shows them`,
    { skip },
    async (t) => {
      const backdrop = await openBackdrop(t);
      const pelko = await startPelko(t);
      await pastStartupGreeting(pelko);
      if (letPetOut) {
        await pelko.run(() => window.__pelkoBench.holdPetBehaviour(true));
        await letOut(pelko);
      }
      startPlayer(t, "pelko_e2e_screen_music", {
        status: "Playing",
        position: 5_000_000,
        metadata: {
          "xesam:title": "Night Drive",
          "xesam:artist": ["Pelko"],
          "mpris:length": 600_000_000,
        },
      });
      await pelko.waitFor(
        `async () => window.pelko.island.getState() === "music" && (await (${pageAtRest})())`,
        { what: "the music pill at rest" },
      );
      const pill = await boxOnScreen(pelko, ".pelko-island");
      // Around the pill, where its shadow, its glow and the dots are: on the backdrop only.
      const around = intersect(grow(pill, 110), grow(backdrop, -4));
      const inner = grow(pill, 2);
      // Inside, clear of its rounded ends and its rim.
      const body = grow(pill, -6);
      const look = () => {
        const picture = grab(around, 2);
        return {
          grey: picture.meanGrey(around, [inner]),
          pill: picture.meanGrey(body),
          black: picture.countDarker(body, PILL_BLACK),
        };
      };
      const { reference, seen, after } = await looksOverTime(pelko, look, seconds);
      const text = (key) => seen.map((one) => one[key].toFixed(0)).join(" ");
      assert.ok(
        Math.abs(after.grey - reference.grey) <= GREY_TOLERANCE,
        `fresh drawings before and after differ: ${reference.grey.toFixed(1)} and ${after.grey.toFixed(1)}`,
      );
      const worst = Math.max(...seen.map(({ grey }) => Math.abs(grey - reference.grey)));
      assert.ok(
        worst <= GREY_TOLERANCE,
        `around the pill, a second of music ${worst.toFixed(1)} grey levels from a fresh drawing (${reference.grey.toFixed(1)}): ${text("grey")}`,
      );
      // The bars and the dots move: black samples come and go by a few. The
      // dimmed pill, blended with the desktop, shows none: black there is its
      // translucent pixels drawn over and over (and a fresh drawing of this
      // path turns black as soon as the bars move again).
      const blackAllowed =
        letPetOut && composited
          ? STRAY_ALLOWED
          : Math.round(1.6 * Math.max(reference.black, after.black)) + 3 * STRAY_ALLOWED;
      assert.ok(
        seen.every(
          ({ pill, black }) =>
            Math.abs(pill - reference.pill) <= GREY_TOLERANCE && black <= blackAllowed,
        ),
        `the pill's mean grey / black samples each second, at most ${blackAllowed} black ` +
          `(fresh ${reference.pill.toFixed(1)}/${reference.black} and ${after.pill.toFixed(1)}/${after.black}): ` +
          seen.map(({ pill, black }) => `${pill.toFixed(1)}/${black}`).join(" "),
      );
    },
  );
}

test(
  "without a compositor the music pill draws nothing below itself that the desktop cannot blend",
  { skip: skip || (composited && "a compositor blends the glow and the dots") },
  async (t) => {
    const backdrop = await openBackdrop(t);
    const pelko = await startPelko(t);
    await pastStartupGreeting(pelko);
    startPlayer(t, "pelko_e2e_screen_music_unblended", {
      status: "Playing",
      position: 5_000_000,
      metadata: { "xesam:title": "Night Drive", "mpris:length": 600_000_000 },
    });
    await pelko.waitFor(
      `async () => window.pelko.island.getState() === "music" && (await (${pageAtRest})())`,
      { what: "the music pill at rest" },
    );
    const pill = await boxOnScreen(pelko, ".pelko-island");
    // Where the dots fall and the glow and shadows would spread, beside and below the pill.
    const around = intersect(grow(pill, 110), grow(backdrop, -4));
    const sampling = startSampling(around, { everyMs: 250, forMs: 8_000, step: 2 });
    const pictures = await sampling.done;
    assert.ok(pictures.length >= 5, `${pictures.length} pictures of the music pill`);
    const worst = pictures
      .map((picture) => picture.strayPoints(around, [grow(pill, 2)]))
      .reduce((a, b) => (b.length > a.length ? b : a), []);
    assert.ok(worst.length <= STRAY_ALLOWED, `around the music pill: ${describe(worst)}`);
  },
);

/** Darker than this is the pet's outline or what is left of it: the desktop and the pet's fills are lighter. */
const OUTLINE_GREY = 90;
/**
 * How much wider the outline may show on the side a walking pet comes from
 * than a fresh drawing's outline, px, taking the median over the walk (its
 * arms and ears swing out on one side at a time).
 */
const TRAIL_ALLOWED = 1;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/**
 * How wide, on average, the pet's outline shows at its left and right ends
 * across the middle of its height (its face and flanks, below its ears' tips
 * and above its tail and feet), px. Whatever the pose, its outline is as
 * wide on either side; old outlines left beside it widen one side.
 */
function outlineEnds(picture, pet) {
  const ends = { left: 0, right: 0 };
  let rows = 0;
  for (let y = Math.ceil(pet.y + 0.35 * pet.height); y < pet.y + 0.6 * pet.height; y++) {
    const row = picture.darkEnds(y, OUTLINE_GREY);
    if (!row) continue;
    ends.left += row.left;
    ends.right += row.right;
    rows++;
  }
  return rows === 0 ? ends : { left: ends.left / rows, right: ends.right / rows };
}

test("a walking pet's trailing side looks like its leading side", { skip }, async (t) => {
  const backdrop = await openBackdrop(t);
  const pelko = await startPelko(t);
  await pastStartupGreeting(pelko);
  await pelko.run(() => window.__pelkoBench.holdPetBehaviour(true));
  await letOut(pelko);
  const start = await boxOnScreen(pelko, ".pelko-pet-container.full-mode");
  // Room for three seconds of walking either way.
  const region = intersect(grow(start, 200), grow(backdrop, -4));
  await recordShown(pelko);
  await pelko.run(() => window.pelko.pet.setState("walk"));
  const sampling = startSampling(region, { everyMs: 100, forMs: 3_000, step: 1 });
  const pictures = await sampling.done;
  const records = await pelko.run(() => window.__e2eScreen.stop());
  assert.ok(
    Math.abs(records.at(-1).pet.x - records[0].pet.x) >= 20,
    "the pet walked at least 20 px",
  );
  assert.ok(pictures.length >= 10, `${pictures.length} pictures of the walk`);
  const pet = await boxOnScreen(pelko, ".pelko-pet-container.full-mode");
  const rightwards = records.at(-1).pet.x > records[0].pet.x;
  const sides = pictures.map((picture) => {
    const { left, right } = outlineEnds(picture, pet);
    return rightwards ? { trailing: left, leading: right } : { trailing: right, leading: left };
  });
  const text = sides.map((s) => `${s.trailing.toFixed(1)}/${s.leading.toFixed(1)}`).join(" ");
  t.diagnostic(`outline px, trailing/leading: ${text}`);
  // Held where it is and drawn afresh: how wide its outline is.
  await pelko.run(() => window.__pelkoBench.pausePetMotion(true));
  const fresh = await freshLook(pelko, () => {
    const picture = grab(region, 1);
    return { grey: picture.meanGrey(region), ...outlineEnds(picture, pet) };
  });
  const outline = Math.max(fresh.left, fresh.right);
  const trailing = median(sides.map((s) => s.trailing));
  assert.ok(
    trailing - outline <= TRAIL_ALLOWED,
    `the outline on the side the pet comes from, ${trailing.toFixed(1)} px, against a fresh drawing's, ${outline.toFixed(1)} px (trailing/leading every 100 ms: ${text})`,
  );
});
