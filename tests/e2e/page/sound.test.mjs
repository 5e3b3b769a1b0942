// The page's sounds reach the desktop's sound server, played by the program
// itself: the web engine starts no audio of its own.
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import { test } from "node:test";
import { startPelko } from "./lib/pelko.mjs";
import { descendants } from "./lib/processes.mjs";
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

/** The sink inputs of the sound server, each with the process that plays it. */
function sinkInputs() {
  const listed = spawnSync("pactl", ["list", "sink-inputs"], { encoding: "utf8" }).stdout;
  return [...listed.matchAll(/application\.process\.id = "(\d+)"/g)].map(([, pid]) => Number(pid));
}

test("the page's sounds are heard on the sound server, played by the program, not its web engine", async (t) => {
  const pelko = await startPelko(t);
  await pelko.waitFor(() => window.pelko !== undefined, { what: "the page" });
  const recording = recordSink(t);
  // The monitor runs before anything plays, so the silence is measured too.
  await until(
    () => recording.frames >= RATE / 4,
    DEADLINE_MS,
    `the sink's monitor (${recording.stderr})`,
  );
  assert.equal(recording.peak, 0, "the sink is silent before the sound");

  // The fireplace bed, chosen as the user does, plays until it is switched off.
  await pelko.run(() => document.getElementById("btn-amb-fire").click());
  await until(() => recording.peak > 300, DEADLINE_MS, "the ambient bed on the sink").catch(
    (error) => {
      throw new Error(`${error.message}: peak ${recording.peak}`);
    },
  );
  assert.deepEqual(sinkInputs(), [pelko.pid], "the program itself plays the bed");
  await pelko.run(() => document.getElementById("btn-amb-off").click());
  await until(() => sinkInputs().length === 0, DEADLINE_MS, "the bed to stop");

  // A timer chip's chirp; the web engine never plays a sound of its own.
  recording.peak = 0;
  await pelko.run(() => document.querySelector("#hub-focus-card [data-timer-sec]").click());
  await until(() => recording.peak > 1000, DEADLINE_MS, "the chirp on the sink").catch((error) => {
    throw new Error(`${error.message}: peak ${recording.peak}`);
  });
  const engine = descendants(pelko.pid).map((p) => p.pid);
  assert.deepEqual(
    sinkInputs().filter((pid) => pid !== pelko.pid),
    [],
    `sink inputs of other processes (the web engine's: ${engine})`,
  );
});
