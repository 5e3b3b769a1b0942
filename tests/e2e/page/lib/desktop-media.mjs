// The sandbox's media: a scripted player on the session bus and sinks of the sound server.
import { execFileSync, spawn } from "node:child_process";
import { resolve } from "node:path";
import { REPO } from "./pelko.mjs";

const FAKE_PLAYER = resolve(
  REPO,
  process.env.PELKO_BUILD_DIR ?? "build",
  "tests/fakes/fake_mpris_player",
);

/** Starts the scripted player; whoever starts it ends it (kill). */
export function spawnPlayer(name, state) {
  return spawn(FAKE_PLAYER, [name, JSON.stringify(state)], { stdio: "ignore" });
}

/** Starts the scripted player for the test; it ends after the test. */
export function startPlayer(t, name, state) {
  const player = spawnPlayer(name, state);
  t.after(() => player.kill());
  return player;
}

export const pactl = (...args) => execFileSync("pactl", args, { encoding: "utf8" }).trim();

/** A null sink of the test's own as the default sink; the sandbox's is the default again after. */
export function useOwnSink(t, name) {
  const previous = pactl("get-default-sink");
  const module = pactl("load-module", "module-null-sink", `sink_name=${name}`);
  pactl("set-default-sink", name);
  t.after(() => {
    pactl("set-default-sink", previous);
    pactl("unload-module", module);
  });
}
