// The music pill and the volume read-out in the real program: a scripted
// player on the sandbox's session bus and the sandbox's sound server.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { test } from "node:test";
import { pactl, startPlayer, useOwnSink } from "./lib/desktop-media.mjs";
import { pastStartupGreeting, startPelko } from "./lib/pelko.mjs";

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
    { what: "the music pill with the title" },
  );
  // The compact play button's tooltip names what a click does.
  assert.equal(
    await pelko.run(() => document.querySelector("#music-btn-play-pause").title),
    "Pause",
  );

  await pelko.run(() => window.pelko.island.setState("expanded"));
  await pelko.waitFor(
    () => getComputedStyle(document.querySelector("#hub-music-card")).display !== "none",
    { what: "the hub's music card" },
  );
  const announced = await pelko.waitForEvent("media-state-changed", () =>
    pelko.run(() => document.querySelector("#hub-music-play").click()),
  );
  assert.equal(announced.is_playing, false);
  await pelko.waitFor(
    () =>
      document.querySelector("#hub-music-play").textContent === "▶" &&
      document.querySelector("#music-artist-subtitle").textContent.startsWith("Pelko (") &&
      document.querySelector("#music-btn-play-pause").title === "Play",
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
  useOwnSink(t, "pelko_e2e_music_volume");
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
