// The music pill and the volume read-out in the real program: a scripted
// player on the sandbox's session bus and the sandbox's sound server.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { resolve } from "node:path";
import { test } from "node:test";
import { REPO, startPelko } from "./lib/pelko.mjs";

const FAKE_PLAYER = resolve(
  REPO,
  process.env.PELKO_BUILD_DIR ?? "build",
  "tests/fakes/fake_mpris_player",
);

function startPlayer(t, name, state) {
  const player = spawn(FAKE_PLAYER, [name, JSON.stringify(state)], { stdio: "ignore" });
  t.after(() => player.kill());
}

/** The start-up greeting holds the island for a moment; what the tests do comes after it. */
function pastStartupGreeting(pelko) {
  return pelko.waitFor(
    () =>
      document.querySelector("#hud-body")?.childElementCount > 0 &&
      window.pelko?.island.getState() !== "hud",
    { what: "the start-up greeting come and gone" },
  );
}

test("playback opens the music pill; the hub's play button pauses the player", async (t) => {
  const pelko = await startPelko(t);
  await pastStartupGreeting(pelko);
  startPlayer(t, "pelko_e2e_music", {
    status: "Playing",
    position: 5_000_000,
    metadata: {
      "xesam:title": "Night Drive",
      "xesam:artist": ["Pelko"],
      "mpris:length": 200_000_000,
    },
  });
  await pelko.waitFor(
    () =>
      window.pelko.island.getState() === "music" &&
      document.querySelector("#music-track-title").textContent === "Night Drive" &&
      document.querySelector("#music-btn-play-pause").classList.contains("is-playing"),
    { what: "the music pill with the title", timeoutMs: 20_000 },
  );

  await pelko.run(() => window.pelko.island.setState("expanded"));
  await pelko.waitFor(
    () => getComputedStyle(document.querySelector("#hub-music-card")).display !== "none",
    { what: "the hub's music card" },
  );
  const announced = await pelko.waitForEvent(
    "media-state-changed",
    () => pelko.run(() => document.querySelector("#hub-music-play").click()),
    10_000,
  );
  assert.equal(announced.is_playing, false);
  await pelko.waitFor(
    () =>
      document.querySelector("#hub-music-play").textContent === "▶" &&
      document.querySelector("#music-artist-subtitle").textContent.startsWith("Pelko ("),
    { what: "the views paused" },
  );
  const status = execFileSync(
    "gdbus",
    [
      "call",
      "--session",
      "--dest",
      "org.mpris.MediaPlayer2.pelko_e2e_music",
      "--object-path",
      "/org/mpris/MediaPlayer2",
      "--method",
      "org.freedesktop.DBus.Properties.Get",
      "org.mpris.MediaPlayer2.Player",
      "PlaybackStatus",
    ],
    { encoding: "utf8" },
  );
  assert.match(status, /'Paused'/);
});

test("a volume change made by another program shows the volume read-out", async (t) => {
  const pactl = (...args) => execFileSync("pactl", args, { encoding: "utf8" }).trim();
  const previous = pactl("get-default-sink");
  const module = pactl("load-module", "module-null-sink", "sink_name=pelko_e2e_music_volume");
  pactl("set-default-sink", "pelko_e2e_music_volume");
  t.after(() => {
    pactl("set-default-sink", previous);
    pactl("unload-module", module);
  });
  const pelko = await startPelko(t);
  await pastStartupGreeting(pelko);
  pactl("set-sink-volume", "pelko_e2e_music_volume", "62%");
  await pelko.waitFor(
    () =>
      window.pelko.island.getState() === "volume" &&
      document.querySelector("#volume-percent-text").textContent === "62%",
    { what: "the volume read-out at 62%" },
  );
  assert.equal(
    await pelko.run(() => document.querySelector("#volume-bar-fill").style.width),
    "62%",
  );
});
