// One measurement each: start to first frame, idle CPU with PSS, the CPU of
// an idle scene, the memory of a scene over minutes, and the command round
// trip. Every program runs in its own fresh data folder; each measurement
// answers the machine's load average (one minute) at its end beside it.
import { spawn } from "node:child_process";
import { loadavg } from "node:os";
import { setTimeout as sleep } from "node:timers/promises";
import { createHome, launch } from "../lib/pelko.mjs";
import {
  CLOCK_TICKS_PER_SECOND,
  descendants,
  endProcesses,
  isRunning,
  memoryKiB,
  readStat,
} from "../lib/processes.mjs";

const load = () => loadavg()[0];

/** Starts binary under WebKitWebDriver in a fresh home; measure(program) measures. */
async function underWebDriver(binary, measure) {
  const home = createHome();
  try {
    const program = await launch({ binary, home });
    try {
      return await measure(program);
    } finally {
      await program.quit();
    }
  } finally {
    home.remove();
  }
}

/**
 * Milliseconds from asking WebKitWebDriver to start the program to the page's
 * first contentful paint (Paint Timing, on the same wall clock).
 */
export function startToFirstFrame(binary) {
  return underWebDriver(binary, async (program) => {
    const painted = await program.run(
      () =>
        new Promise((resolve, reject) => {
          const deadline = performance.now() + 30_000;
          const look = () => {
            const paint = performance
              .getEntriesByType("paint")
              .find((entry) => entry.name === "first-contentful-paint");
            if (paint) resolve(performance.timeOrigin + paint.startTime);
            else if (performance.now() > deadline) reject(new Error("no contentful paint"));
            else setTimeout(look, 20);
          };
          look();
        }),
    );
    return { value: painted - program.askedAt, load: load() };
  });
}

const treeOf = (root) => [readStat(root), ...descendants(root)].filter(Boolean);

function cpuTicksByPid(root) {
  return new Map(treeOf(root).map((p) => [p.pid, p.cpuTicks]));
}

/** Percent of one core the tree under root used over seconds. */
async function treeCpu(root, seconds) {
  const before = cpuTicksByPid(root);
  await sleep(seconds * 1000);
  const after = cpuTicksByPid(root);
  let ticks = 0;
  for (const [pid, total] of after) ticks += total - (before.get(pid) ?? 0);
  return { cpuPercent: (100 * ticks) / CLOCK_TICKS_PER_SECOND / seconds, pids: [...after.keys()] };
}

/** PSS, private and written memory of the tree under root (see memoryKiB), MiB. */
function treeMemory(root) {
  let pss = 0;
  let own = 0;
  let written = 0;
  for (const { pid } of treeOf(root)) {
    const memory = memoryKiB(pid);
    pss += memory.pss;
    own += memory.private;
    written += memory.written;
  }
  return { pssMiB: pss / 1024, privateMiB: own / 1024, writtenMiB: written / 1024 };
}

/**
 * Starts binary directly (no automation), lets it settle, then measures the
 * CPU its whole process tree uses over seconds (percent of one core) and the
 * tree's PSS at the end (MiB).
 */
export async function idleCpuAndPss(binary, args, { settleMs, seconds }) {
  const home = createHome();
  const child = spawn(binary, args, {
    env: { ...process.env, ...home.env },
    stdio: "ignore",
  });
  try {
    await sleep(settleMs);
    if (!isRunning(child.pid)) throw new Error(`${binary} ended during start-up`);
    const { cpuPercent } = await treeCpu(child.pid, seconds);
    return { cpuPercent, pssMiB: treeMemory(child.pid).pssMiB, load: load() };
  } finally {
    await endProcesses(treeOf(child.pid));
    home.remove();
  }
}

/**
 * Starts binary under WebKitWebDriver, waits until its document is there,
 * runs arrange(program) to set up the scene (it may answer a function that
 * undoes what it started), then measure(program) takes the scene's figure.
 * The driver sends nothing meanwhile.
 */
function inScene(binary, arrange, measure) {
  return underWebDriver(binary, async (program) => {
    await program.waitFor(() => document.readyState === "complete");
    const undo = await arrange(program);
    try {
      return await measure(program);
    } finally {
      if (typeof undo === "function") undo();
    }
  });
}

/**
 * The CPU of the program's whole process tree (the driver left out) in a
 * scene, over seconds after settling, in percent of one core.
 */
export function sceneCpu(binary, arrange, { settleMs, seconds }) {
  return inScene(binary, arrange, async (program) => {
    await sleep(settleMs);
    const { cpuPercent } = await treeCpu(program.pid, seconds);
    return { cpuPercent, load: load() };
  });
}

/**
 * The memory of the program's whole process tree in a scene over minutes:
 * a sample (minute from the scene's start, PSS, private and written MiB, load)
 * every everySeconds, each also handed to onSample as it is taken.
 */
export function sceneMemory(binary, arrange, { minutes, everySeconds, onSample = () => {} }) {
  return inScene(binary, arrange, async (program) => {
    const samples = [];
    const start = Date.now();
    for (;;) {
      const minute = (Date.now() - start) / 60_000;
      const sample = { minute, ...treeMemory(program.pid), load: load() };
      samples.push(sample);
      onSample(sample);
      if (minute >= minutes) return samples;
      await sleep(Math.min(everySeconds * 1000, start + minutes * 60_000 - Date.now() + 50));
    }
  });
}

/**
 * Runs calls commands back to back inside the page, each awaited. The page's
 * clock ticks in whole milliseconds, so single calls give the tail (p99) and
 * batches of batchSize calls give the typical call (median of batch means).
 */
export function roundTrip(binary, { command, args, calls, batchSize, warmUp }) {
  return underWebDriver(binary, async (program) => {
    await program.waitFor(() => document.querySelector(".pelko-island svg.pelko-pet-svg"), {
      what: "the pet",
    });
    const trip = await program.run(
      async (command, args, calls, batchSize, warmUp) => {
        const invoke = window.__PELKO__.core.invoke;
        for (let i = 0; i < warmUp; i++) await invoke(command, args);
        const single = [];
        const batchMeans = [];
        for (let done = 0; done < calls; done += batchSize) {
          const batchStart = performance.now();
          for (let i = 0; i < batchSize; i++) {
            const start = performance.now();
            await invoke(command, args);
            single.push(performance.now() - start);
          }
          batchMeans.push((performance.now() - batchStart) / batchSize);
        }
        return { single, batchMeans };
      },
      command,
      args,
      calls,
      batchSize,
      warmUp,
    );
    return { ...trip, load: load() };
  });
}
