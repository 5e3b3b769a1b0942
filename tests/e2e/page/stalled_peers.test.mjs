// Peers that stall never hold the program: while a sound server is frozen, a
// player never answers and the window list is hostile, a trivial command sent
// after theirs is answered first.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { once } from "node:events";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";
import { startPlayer } from "./lib/desktop-media.mjs";
import { startPelko, until } from "./lib/pelko.mjs";

/** The environment without a session bus, nor the display that would start one. */
function withoutBus(env) {
  const { DBUS_SESSION_BUS_ADDRESS: _bus, DISPLAY: _display, ...rest } = env;
  return rest;
}

/** A sound server of the test's own, so the test can freeze it; answers its address and process. */
async function startSoundServer(t) {
  const folder = mkdtempSync(join(tmpdir(), "pelko-pulse-"));
  const address = `unix:${folder}/native`;
  const server = spawn(
    "pulseaudio",
    [
      "-n",
      "--daemonize=no",
      "--exit-idle-time=-1",
      "--disallow-exit",
      "--use-pid-file=no",
      `--load=module-native-protocol-unix socket=${folder}/native auth-anonymous=1`,
      "--load=module-null-sink sink_name=frozen_sink",
      "--load=module-always-sink",
    ],
    // Off the session bus, where the sandbox's own server holds the name.
    { stdio: "ignore", env: { ...withoutBus(process.env), PULSE_RUNTIME_PATH: folder } },
  );
  t.after(async () => {
    if (server.exitCode === null) {
      process.kill(server.pid, "SIGCONT");
      server.kill();
      await once(server, "exit");
    }
    rmSync(folder, { recursive: true, force: true });
  });
  await until(() => {
    try {
      execFileSync("pactl", ["--server", address, "info"], { stdio: "ignore" });
      return true;
    } catch {
      return false;
    }
  }, "the test's sound server");
  return { address, pid: server.pid };
}

/** The root window's client list: the root's own id over and over, and ids of no window. */
function writeHostileClientList(t) {
  const root = execFileSync("xwininfo", ["-root"], { encoding: "utf8" }).match(
    /Window id: (0x[0-9a-f]+)/,
  )[1];
  const ids = [];
  for (let i = 0; i < 4_000; i++) ids.push(root, `0x${(0x7f000000 + i).toString(16)}`);
  execFileSync("xprop", [
    "-root",
    "-format",
    "_NET_CLIENT_LIST_STACKING",
    "32x",
    "-set",
    "_NET_CLIENT_LIST_STACKING",
    ids.join(","),
  ]);
  // The window manager writes its own list again on its next change.
  t.after(() => execFileSync("xdotool", ["set_desktop", "0"]));
}

test("a trivial command is answered before those that wait on stalled peers", async (t) => {
  const sound = await startSoundServer(t);
  startPlayer(t, "never_answers", { status: "Playing", hang_ms: 600_000 });
  const pelko = await startPelko(t, { env: { PULSE_SERVER: sound.address } });
  writeHostileClientList(t);
  process.kill(sound.pid, "SIGSTOP");

  const order = await pelko.run(async () => {
    const invoke = window.__PELKO__.core.invoke;
    const order = [];
    const settled = (name, call) =>
      call.then(
        () => order.push(name),
        () => order.push(name),
      );
    const stalled = [
      settled("volume", invoke("get_system_volume", {})),
      settled("media", invoke("media_next", {})),
      settled("windows", invoke("get_walkable_windows", {})),
    ];
    await settled("trivial", invoke("is_store_package", {}));
    await Promise.all(stalled);
    return order;
  });
  assert.equal(order.length, 4);
  assert.ok(order.indexOf("trivial") < order.indexOf("volume"), order.join());
  assert.ok(order.indexOf("trivial") < order.indexOf("media"), order.join());

  // The hostile list is read only as far as its top: the answer is prompt and empty.
  assert.deepEqual(await pelko.invoke("get_walkable_windows"), []);
  // A frozen sound server makes the volume fail, never hang.
  await assert.rejects(pelko.invoke("get_system_volume"));
});
