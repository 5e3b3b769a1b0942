// scripts/bench's measuring half (runs inside the desktop sandbox): the
// program against a blank transparent WebKitGTK window, each figure the
// median of several runs, taken in one run of this script.
//
//   node run.mjs [--runs N] [--idle-runs N] [--idle-seconds S] [--calls N] [--out FILE]
import { mkdirSync, writeFileSync } from "node:fs";
import { cpus, loadavg } from "node:os";
import { dirname, resolve } from "node:path";
import { parseArgs } from "node:util";
import { PELKO_BINARY } from "../lib/pelko.mjs";
import { idleCpuAndPss, roundTrip, startToFirstFrame } from "./figures.mjs";

const { values: options } = parseArgs({
  options: {
    runs: { type: "string", default: "5" },
    "idle-runs": { type: "string", default: "3" },
    "idle-seconds": { type: "string", default: "30" },
    calls: { type: "string", default: "1000" },
    out: { type: "string" },
  },
});
const runs = Number(options.runs);
const idleRuns = Number(options["idle-runs"]);
const idleSeconds = Number(options["idle-seconds"]);
const calls = Number(options.calls);

const programs = {
  pelko: { binary: PELKO_BINARY, args: ["--bench"] },
  blank: {
    binary: resolve(dirname(PELKO_BINARY), "bench/blank_window/bench_blank_window"),
    args: [],
  },
};
// A cheap command that does nothing but answer: the bridge and the dispatcher.
const ROUND_TRIP = {
  command: "set_typing_pulse_enabled",
  args: { enabled: false },
};

const median = (values) => percentile(values, 0.5);
function percentile(values, fraction) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (sorted.length - 1) * fraction;
  const low = Math.floor(at);
  return sorted[low] + (sorted[Math.min(low + 1, sorted.length - 1)] - sorted[low]) * (at - low);
}
const say = (text) => process.stderr.write(`bench: ${text}\n`);

const samples = {
  startMs: { pelko: [], blank: [] },
  cpuPercent: { pelko: [], blank: [] },
};
samples.pssMiB = { pelko: [], blank: [] };
samples.roundTripMedianMs = { pelko: [] };
samples.roundTripP99Ms = { pelko: [] };

// Alternating the two programs spreads whatever else the machine does.
say(`start to first frame, ${runs} runs each (after one unrecorded warm-up)`);
for (let run = -1; run < runs; run++) {
  for (const [name, program] of Object.entries(programs)) {
    const ms = await startToFirstFrame(program.binary);
    if (run >= 0) samples.startMs[name].push(ms);
  }
}

say(`idle CPU and PSS, ${idleRuns} runs of ${idleSeconds} s each`);
for (let run = 0; run < idleRuns; run++) {
  for (const [name, program] of Object.entries(programs)) {
    const idle = await idleCpuAndPss(program.binary, program.args, {
      settleMs: 5000,
      seconds: idleSeconds,
    });
    samples.cpuPercent[name].push(idle.cpuPercent);
    samples.pssMiB[name].push(idle.pssMiB);
    say(`  ${name}: ${idle.cpuPercent.toFixed(1)} % CPU, ${idle.pssMiB.toFixed(1)} MiB PSS`);
  }
}

say(`command round trip, ${runs} runs of ${calls} calls of ${ROUND_TRIP.command}`);
for (let run = 0; run < runs; run++) {
  const trip = await roundTrip(programs.pelko.binary, {
    ...ROUND_TRIP,
    calls,
    batchSize: 10,
    warmUp: 50,
  });
  samples.roundTripMedianMs.pelko.push(median(trip.batchMeans));
  samples.roundTripP99Ms.pelko.push(percentile(trip.single, 0.99));
}

// Ratios against the blank window, or absolute budgets in milliseconds.
const FIGURES = [
  { key: "startMs", label: "start to first frame (ms)", ratioBudget: 1.3 },
  {
    key: "cpuPercent",
    label: `idle CPU over ${idleSeconds} s (% of a core)`,
    ratioBudget: 1.5,
  },
  {
    key: "pssMiB",
    label: "memory, PSS of all processes (MiB)",
    ratioBudget: 1.3,
  },
  { key: "roundTripMedianMs", label: "round trip, median (ms)", budget: 0.5 },
  { key: "roundTripP99Ms", label: "round trip, p99 (ms)", budget: 4 },
];

const report = {
  date: new Date().toISOString(),
  machine: { cpus: cpus().length, loadAverage: loadavg() },
  settings: { runs, idleRuns, idleSeconds, calls, roundTrip: ROUND_TRIP },
  figures: {},
};
for (const figure of FIGURES) {
  const pelko = median(samples[figure.key].pelko);
  const blank = samples[figure.key].blank ? median(samples[figure.key].blank) : null;
  const ratio = blank ? pelko / blank : null;
  const within = figure.ratioBudget ? ratio <= figure.ratioBudget : pelko <= figure.budget;
  report.figures[figure.key] = {
    label: figure.label,
    pelko,
    blank,
    ratio,
    budget: figure.ratioBudget ? `<= ${figure.ratioBudget} x blank` : `<= ${figure.budget} ms`,
    withinBudget: within,
    samples: samples[figure.key],
  };
}

const rows = [["figure", "pelko", "blank", "ratio", "budget", ""]];
for (const f of Object.values(report.figures)) {
  rows.push([
    f.label,
    f.pelko.toFixed(2),
    f.blank === null ? "-" : f.blank.toFixed(2),
    f.ratio === null ? "-" : `${f.ratio.toFixed(2)} x`,
    f.budget,
    f.withinBudget ? "ok" : "OVER",
  ]);
}
const widths = rows[0].map((_, column) => Math.max(...rows.map((row) => row[column].length)));
for (const row of rows) {
  console.log(
    row.map((cell, i) => (i === 0 ? cell.padEnd(widths[i]) : cell.padStart(widths[i]))).join("  "),
  );
}
if (options.out) {
  mkdirSync(dirname(options.out), { recursive: true });
  writeFileSync(options.out, JSON.stringify(report, null, 2) + "\n");
  say(`wrote ${options.out}`);
}
