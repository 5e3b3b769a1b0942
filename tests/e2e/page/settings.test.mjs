// The hub's Settings tab in the real program: the language kept across a
// restart, start at log-in as a real autostart entry with its box drawn as
// it stands, and the window moved between two RandR monitors.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync, realpathSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { PELKO_BINARY, makeHome, pastStartupGreeting, startPelko, until } from "./lib/pelko.mjs";

/** Sets a settings control as the user does: a new value (or a flipped box), then its change event. */
function change(pelko, id, value) {
  return pelko.run(
    (id, value) => {
      const control = document.getElementById(id);
      if (control.type === "checkbox") control.checked = !control.checked;
      else control.value = value;
      control.dispatchEvent(new Event("change", { bubbles: true }));
    },
    id,
    value,
  );
}

/** The mean colour [r, g, b] the screen shows over the page's element #id, scrolled into view. */
async function screenColour(pelko, id) {
  const [x, y, width, height] = await pelko.run((id) => {
    document.getElementById(id).scrollIntoView({ block: "nearest" });
    const box = document.getElementById(id).getBoundingClientRect();
    return [box.left, box.top, box.width, box.height].map((v) => Math.round(v * devicePixelRatio));
  }, id);
  const origin = pelko.screenOrigin();
  const area = `${width}x${height}+${origin.x + x}+${origin.y + y}`;
  const pixels = execFileSync(
    "import",
    ["-window", "root", "-crop", area, "-depth", "8", "txt:-"],
    { encoding: "utf8" },
  ).matchAll(/^\d+,\d+: \((\d+),(\d+),(\d+)/gm);
  const sum = [0, 0, 0];
  let count = 0;
  for (const pixel of pixels) {
    for (let c = 0; c < 3; c++) sum[c] += Number(pixel[c + 1]);
    count++;
  }
  return sum.map((s) => Math.round(s / count));
}

/**
 * Waits until the screen shows each element of looks (id: a test of its colour)
 * in a colour its test accepts, all at once; a failure names the colours last seen.
 */
async function drawnAs(pelko, looks, what) {
  const seen = {};
  const holds = async () => {
    for (const [id, accepts] of Object.entries(looks)) {
      seen[id] = await screenColour(pelko, id);
      if (!accepts(seen[id])) return false;
    }
    return true;
  };
  await until(holds, what).catch((error) => {
    throw new Error(`${error.message}; the screen shows ${JSON.stringify(seen)}`);
  });
}

const labels = (pelko) =>
  pelko.run(() =>
    ["tab-btn-settings", "lbl-setting-lang", "setting-language"].map((id) => {
      const el = document.getElementById(id);
      return el.tagName === "SELECT" ? el.value : el.textContent;
    }),
  );

test("a language chosen in settings relabels the hub and is kept after a restart", async (t) => {
  const home = makeHome(t);
  const first = await startPelko(t, { home });
  await first.waitFor(() => document.querySelector("#setting-language"), { what: "the tab" });
  assert.deepEqual(await labels(first), ["Ayarlar", "İnterfeys dili", "az"]);
  await change(first, "setting-language", "ru");
  assert.deepEqual(await labels(first), ["Настройки", "Язык", "ru"]);
  await first.closeWindow();
  await first.quit();

  const second = await startPelko(t, { home });
  await second.waitFor(() => document.querySelector("#setting-language"), { what: "the tab" });
  assert.deepEqual(await labels(second), ["Настройки", "Язык", "ru"]);
});

test("start at log-in switched on writes the autostart entry, and off removes it", async (t) => {
  const home = makeHome(t);
  const configHome = join(home.home, "config");
  const entry = join(configHome, "autostart", "pelko.desktop");
  const pelko = await startPelko(t, { home, env: { XDG_CONFIG_HOME: configHome } });
  await pelko.waitFor(() => document.querySelector("#setting-autostart"), { what: "the tab" });
  assert.equal(await pelko.run(() => document.querySelector("#setting-autostart").checked), false);
  // On screen, in the hub's Settings tab: the web view's own unchecked box is
  // a white square that reads as on. Once a checked box beside it shows
  // blue, the tab is drawn, and the unchecked one must show the dark hub.
  await pastStartupGreeting(pelko);
  await pelko.run(() => {
    window.pelko.island.setState("expanded");
    document.querySelector('.hub-tab-btn[data-tab="settings"]').click();
  });
  const dark = ([r, g, b]) => r + g + b < 3 * 100;
  const blue = ([r, , b]) => b - r > 80;
  await drawnAs(
    pelko,
    { "setting-walk-windows": blue, "setting-autostart": dark },
    "an empty unchecked box beside a blue checked one",
  );

  await change(pelko, "setting-autostart");
  await drawnAs(pelko, { "setting-autostart": blue }, "the box checked, blue");
  await until(() => existsSync(entry), "the autostart entry");
  // The entry starts this very program.
  const lines = readFileSync(entry, "utf8").split("\n");
  assert.ok(lines.includes(`Exec="${realpathSync(PELKO_BINARY)}"`), lines.join("\n"));
  assert.equal(await pelko.invoke("get_autostart"), true);

  await change(pelko, "setting-autostart");
  await until(() => !existsSync(entry), "the autostart entry removed");
  assert.equal(await pelko.invoke("get_autostart"), false);
});

test("with two RandR monitors, choosing the second moves the window onto it", async (t) => {
  execFileSync("sh", ["-c", "xrandr --setmonitor '*left' 960/254x1080/286+0+0 screen"]);
  execFileSync("sh", ["-c", "xrandr --setmonitor right 960/254x1080/286+960+0 none"]);
  t.after(() => {
    for (const name of ["left", "right"]) {
      execFileSync("sh", ["-c", `xrandr --delmonitor ${name} >/dev/null 2>&1 || true`]);
    }
  });
  const pelko = await startPelko(t);
  // The list shows both monitors with the primary chosen; the other one is "the second".
  const list = await pelko.waitFor(
    () => {
      const select = document.querySelector("#setting-monitor");
      return (
        select?.options.length === 2 && {
          texts: [...select.options].map((option) => option.textContent),
          chosen: select.value,
        }
      );
    },
    { what: "two monitors in the list" },
  );
  assert.deepEqual(list.texts, ["Monitor 1 (960x1080)", "Monitor 2 (960x1080)"]);
  const monitors = await pelko.invoke("get_available_monitors");
  const primary = monitors.findIndex((monitor) => monitor.is_primary);
  assert.equal(list.chosen, String(primary));
  await until(() => pelko.screenOrigin().x === monitors[primary].x, "the window on the primary");

  const other = 1 - primary;
  await change(pelko, "setting-monitor", String(other));
  const origin = await until(() => {
    const at = pelko.screenOrigin();
    return at.x === monitors[other].x && at;
  }, "the window on the second monitor");
  assert.deepEqual(origin, { x: monitors[other].x, y: 0 });
});
