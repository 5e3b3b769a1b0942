// The page's sound reaches the desktop's sound server: the program lets its
// own page start audio without a click, and WebKit plays it through PulseAudio.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { test } from "node:test";
import { startPelko } from "./lib/pelko.mjs";
import { DEADLINE_MS } from "./lib/deadline.mjs";

const RATE = 8000;

/**
 * Records the monitor of the sandbox's null sink as signed 16-bit mono; the
 * peak is the loudest sample heard so far (0 is silence).
 */
function recordSink(t) {
  const sink = process.env.PELKO_TEST_SINK ?? "sandbox_sink";
  const parec = spawn(
    "parec",
    [`--device=${sink}.monitor`, "--raw", "--format=s16le", `--rate=${RATE}`, "--channels=1"],
    { stdio: ["ignore", "pipe", "pipe"] },
  );
  const recording = { peak: 0, frames: 0, stderr: "" };
  let carry = Buffer.alloc(0);
  parec.stdout.on("data", (chunk) => {
    const bytes = Buffer.concat([carry, chunk]);
    const whole = bytes.length - (bytes.length % 2);
    for (let i = 0; i < whole; i += 2) {
      recording.peak = Math.max(recording.peak, Math.abs(bytes.readInt16LE(i)));
    }
    recording.frames += whole / 2;
    carry = bytes.subarray(whole);
  });
  parec.stderr.on("data", (chunk) => (recording.stderr += chunk));
  t.after(() => parec.kill());
  return recording;
}

async function until(check, timeoutMs, what) {
  const deadline = Date.now() + timeoutMs;
  while (!check()) {
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((done) => setTimeout(done, 50));
  }
}

test("a chirp of the page is heard on the sound server without a click first", async (t) => {
  const pelko = await startPelko(t);
  const recording = recordSink(t);
  // The monitor runs before anything plays, so the silence is measured too.
  await until(
    () => recording.frames >= RATE / 4,
    DEADLINE_MS,
    `the sink's monitor (${recording.stderr})`,
  );
  assert.equal(recording.peak, 0, "the sink is silent before the chirp");

  // The engine's "level-up" chirp, scheduled the way it schedules every note.
  const state = await pelko.run(() => {
    const ctx = new AudioContext();
    const t0 = ctx.currentTime;
    const notes = [
      ["sine", 523.25, 0, 0.2, 0.25],
      ["sine", 659.25, 0.09, 0.2, 0.25],
      ["sine", 783.99, 0.18, 0.2, 0.25],
      ["triangle", 1046.5, 0.27, 0.6, 0.65],
    ];
    for (const [wave, frequency, start, by, stop] of notes) {
      const osc = ctx.createOscillator();
      const gain = ctx.createGain();
      osc.type = wave;
      osc.frequency.setValueAtTime(frequency, t0 + start);
      gain.gain.setValueAtTime(0.15, t0 + start);
      gain.gain.exponentialRampToValueAtTime(0.0001, t0 + start + by);
      osc.connect(gain);
      gain.connect(ctx.destination);
      osc.start(t0 + start);
      osc.stop(t0 + start + stop);
    }
    window.__e2eAudio = ctx;
    return ctx.state;
  });

  await until(() => recording.peak > 1000, DEADLINE_MS, "the chirp on the sink").catch((error) => {
    throw new Error(`${error.message}: context ${state}, peak ${recording.peak}`);
  });
  assert.equal(await pelko.run(() => window.__e2eAudio.state), "running");
});
