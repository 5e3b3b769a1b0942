// Media sessions and the master volume from the page: a scripted player on
// the sandbox's session bus, and the sandbox's sound server.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { test } from "node:test";
import { startPlayer, useOwnSink } from "./lib/desktop-media.mjs";
import { startPelko } from "./lib/pelko.mjs";

test("a player's state reaches the page, and a toggle answers and announces twice", async (t) => {
  const pelko = await startPelko(t);
  const changes = await pelko.listen("media-state-changed");
  startPlayer(t, "pelko_e2e", {
    status: "Playing",
    position: 5_000_000,
    metadata: {
      "xesam:title": "Night Drive",
      "xesam:artist": ["Pelko"],
      "mpris:length": 200_000_000,
    },
  });

  // The poller finds it within its 2 s interval without a session.
  const state = await changes.next();
  // Key order as the page sees it (the driver's own transfer does not keep it).
  const keys = await pelko.run(async () =>
    Object.keys(await window.__PELKO__.core.invoke("media_get_state", {})),
  );
  assert.deepEqual(keys, [
    "is_playing",
    "title",
    "artist",
    "album",
    "thumbnail_base64",
    "position_ms",
    "duration_ms",
    "has_session",
  ]);
  assert.equal(state.title, "Night Drive");
  assert.equal(state.artist, "Pelko");
  assert.equal(state.is_playing, true);
  assert.equal(state.duration_ms, 200_000);
  assert.deepEqual(await pelko.invoke("media_get_state"), state);

  assert.equal(await pelko.invoke("media_toggle_play_pause"), true);
  // At once the cached flag, inverted; then what the player reports.
  const immediate = await changes.next();
  assert.equal(immediate.is_playing, false);
  const refreshed = await changes.next();
  assert.equal(refreshed.is_playing, false);
  assert.equal(refreshed.title, "Night Drive");
  assert.equal((await pelko.invoke("media_get_state")).is_playing, false);

  assert.equal(await pelko.invoke("media_next"), true);
  assert.equal(await pelko.invoke("media_previous"), true);
});

test("without a player the controls reject and the state is the default", async (t) => {
  const pelko = await startPelko(t);
  await assert.rejects(pelko.invoke("media_next"), { message: "No active media session" });
  assert.deepEqual(await pelko.invoke("media_get_state"), {
    is_playing: false,
    title: "",
    artist: "",
    album: "",
    thumbnail_base64: null,
    position_ms: 0,
    duration_ms: 0,
    has_session: false,
  });
});

test("the master volume is set and read back, and changes come back as events", async (t) => {
  useOwnSink(t, "pelko_e2e_volume");
  const pelko = await startPelko(t);
  assert.deepEqual(await pelko.invoke("set_system_volume", { percent: 150, muted: null }), {
    percent: 100,
    muted: false,
  });
  assert.deepEqual(await pelko.invoke("get_system_volume"), { percent: 100, muted: false });
  await assert.rejects(pelko.invoke("set_system_volume", { percent: 256 }), {
    message: /^invalid args `percent` for command `set_system_volume`/,
  });

  const changes = await pelko.listen("volume-changed");
  assert.deepEqual(await pelko.invoke("set_system_volume", { percent: 35, muted: true }), {
    percent: 35,
    muted: true,
  });
  assert.deepEqual(await changes.next(), { percent: 35, muted: true });

  // A change made by another program is seen too.
  execFileSync("pactl", ["set-sink-volume", "pelko_e2e_volume", "62%"]);
  assert.deepEqual(await changes.next(), { percent: 62, muted: true });
});
