// The hub's Settings tab in the real program: the language kept across a
// restart, start at log-in as a real autostart entry, and the window moved
// between two RandR monitors.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync, realpathSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { PELKO_BINARY, makeHome, startPelko, until } from "./lib/pelko.mjs";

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

  await change(pelko, "setting-autostart");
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
