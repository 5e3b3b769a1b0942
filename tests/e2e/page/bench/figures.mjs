// One measurement each: start to first frame, idle CPU with PSS, and the
// command round trip. Every program runs in its own fresh data folder.
import { spawn } from "node:child_process";
import { setTimeout as sleep } from "node:timers/promises";
import { createHome, launch } from "../lib/pelko.mjs";
import {
  CLOCK_TICKS_PER_SECOND,
  descendants,
  endProcesses,
  isRunning,
  pssKiB,
  readStat,
} from "../lib/processes.mjs";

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
    return painted - program.askedAt;
  });
}

function cpuTicksByPid(root) {
  const out = new Map();
  for (const p of [readStat(root), ...descendants(root)]) if (p) out.set(p.pid, p.cpuTicks);
  return out;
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
    const before = cpuTicksByPid(child.pid);
    await sleep(seconds * 1000);
    const after = cpuTicksByPid(child.pid);
    let ticks = 0;
    for (const [pid, total] of after) ticks += total - (before.get(pid) ?? 0);
    const pss = [...after.keys()].reduce((sum, pid) => sum + pssKiB(pid), 0);
    return {
      cpuPercent: (100 * ticks) / CLOCK_TICKS_PER_SECOND / seconds,
      pssMiB: pss / 1024,
      processes: after.size,
    };
  } finally {
    await endProcesses([readStat(child.pid), ...descendants(child.pid)].filter(Boolean));
    home.remove();
  }
}

/**
 * Starts binary under WebKitWebDriver, waits until it shows its first frame,
 * runs arrange(program) to set up the scene, lets it settle, then measures
 * the CPU of the program's whole process tree (the driver left out) over
 * seconds, in percent of one core. The driver sends nothing meanwhile.
 */
export function sceneCpu(binary, arrange, { settleMs, seconds }) {
  return underWebDriver(binary, async (program) => {
    await program.waitFor(() => document.readyState === "complete");
    await arrange(program);
    await sleep(settleMs);
    const before = cpuTicksByPid(program.pid);
    await sleep(seconds * 1000);
    const after = cpuTicksByPid(program.pid);
    let ticks = 0;
    for (const [pid, total] of after) ticks += total - (before.get(pid) ?? 0);
    return (100 * ticks) / CLOCK_TICKS_PER_SECOND / seconds;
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
    return program.run(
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
  });
}
