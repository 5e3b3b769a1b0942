// Process facts from /proc: the tree under a process, CPU time and memory.
import { readFileSync, readdirSync } from "node:fs";
import { setTimeout as sleep } from "node:timers/promises";

export const CLOCK_TICKS_PER_SECOND = 100; // USER_HZ on Linux

/** One process from /proc/<pid>/stat, or null when it is gone. */
export function readStat(pid) {
  let text;
  try {
    text = readFileSync(`/proc/${pid}/stat`, "utf8");
  } catch {
    return null;
  }
  // "pid (comm) state ppid ...": comm may hold blanks and parentheses.
  const close = text.lastIndexOf(")");
  const fields = text.slice(close + 2).split(" ");
  return {
    pid,
    comm: text.slice(text.indexOf("(") + 1, close),
    state: fields[0],
    ppid: Number(fields[1]),
    cpuTicks: Number(fields[11]) + Number(fields[12]), // utime + stime
    startTicks: Number(fields[19]),
  };
}

function allProcesses() {
  return readdirSync("/proc")
    .filter((name) => /^\d+$/.test(name))
    .map((name) => readStat(Number(name)))
    .filter((stat) => stat !== null && stat.state !== "Z");
}

/** The living processes below pid (not pid itself), depth first. */
export function descendants(pid) {
  const byParent = new Map();
  for (const stat of allProcesses()) {
    if (!byParent.has(stat.ppid)) byParent.set(stat.ppid, []);
    byParent.get(stat.ppid).push(stat);
  }
  const out = [];
  const walk = (parent) => {
    for (const child of byParent.get(parent) ?? []) {
      out.push(child);
      walk(child.pid);
    }
  };
  walk(pid);
  return out;
}

export function isRunning(pid) {
  const stat = readStat(pid);
  return stat !== null && stat.state !== "Z";
}

/** Resolves true once pid has ended, false when it still runs after timeoutMs. */
export async function waitForExit(pid, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  while (isRunning(pid)) {
    if (Date.now() > deadline) return false;
    await sleep(20);
  }
  return true;
}

/**
 * Memory of a process in KiB, 0 for one that is gone: `pss`, the proportional
 * set size; `private`, the pages no other process maps at the moment; and
 * `written`, the private pages the process wrote (its heaps, stacks and
 * written data). A library's pages read from disk count as private only while
 * no other process maps them: another program on the same libraries starting
 * or ending moves `private` by tens of MiB (a web process's engine code), and
 * the kernel may drop and read them again at any time. `written` is what the
 * process itself holds.
 */
export function memoryKiB(pid) {
  let text;
  try {
    text = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
  } catch {
    return { pss: 0, private: 0, written: 0 };
  }
  const field = (name) => Number(text.match(new RegExp(`^${name}:\\s+(\\d+) kB`, "m"))?.[1] ?? 0);
  return {
    pss: field("Pss"),
    private: field("Private_Clean") + field("Private_Dirty"),
    written: field("Private_Dirty"),
  };
}

/**
 * Ends processes, parents first: each is asked (SIGTERM) and gets a moment
 * before it is killed; children often end with their parent.
 */
export async function endProcesses(processes) {
  for (const { pid } of processes) {
    if (!isRunning(pid)) continue;
    process.kill(pid, "SIGTERM");
    if (!(await waitForExit(pid, 3000))) process.kill(pid, "SIGKILL");
  }
}
