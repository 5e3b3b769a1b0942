// scripts/bench's measuring half (runs inside the desktop sandbox): the
// program against a blank transparent WebKitGTK window, each figure the
// median of several runs, taken in one run of this script.
//
// Then the idle scenes, each beside the blank window in the same run: the pet
// at rest in the island, the free pet idle on the ground, and the island pet
// held still by the page's bench switch (what is left is work nobody sees).
//
//   node run.mjs [--runs N] [--idle-runs N] [--idle-seconds S] [--calls N] [--scenes-only]
//                [--out FILE]
import { mkdirSync, writeFileSync } from "node:fs";
import { cpus, loadavg } from "node:os";
import { dirname, resolve } from "node:path";
import { parseArgs } from "node:util";
import { PELKO_BINARY } from "../lib/pelko.mjs";
import { idleCpuAndPss, roundTrip, sceneCpu, startToFirstFrame } from "./figures.mjs";

const { values: options } = parseArgs({
  options: {
    runs: { type: "string", default: "5" },
    "idle-runs": { type: "string", default: "3" },
    "idle-seconds": { type: "string", default: "30" },
    calls: { type: "string", default: "1000" },
    "scenes-only": { type: "boolean", default: false },
    out: { type: "string" },
  },
});
const runs = Number(options.runs);
const idleRuns = Number(options["idle-runs"]);
const idleSeconds = Number(options["idle-seconds"]);
const calls = Number(options.calls);
const scenesOnly = options["scenes-only"];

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

// Idle scenes: how each one is set up once the page has loaded.
const waitForPet = (program) =>
  program.waitFor(() => document.querySelector(".pelko-island svg.pelko-pet-svg"), {
    what: "the pet",
  });
const SCENES = {
  blank: { binary: programs.blank.binary, arrange: async () => {} },
  rest: { binary: programs.pelko.binary, arrange: waitForPet },
  free: {
    binary: programs.pelko.binary,
    arrange: async (program) => {
      await waitForPet(program);
      await program.run(() => window.pelko.app.setMode("free"));
      await program.waitFor(() => window.pelko.pet.getLocation() === "free", {
        what: "the free pet",
      });
    },
  },
  still: {
    binary: programs.pelko.binary,
    arrange: async (program) => {
      await waitForPet(program);
      const paused = await program.run(() => {
        if (!window.__pelkoBench) return false;
        window.__pelkoBench.pausePetMotion(true);
        return true;
      });
      if (!paused) throw new Error("this build has no bench switch to hold the pet still");
    },
  },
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
if (!scenesOnly) say(`start to first frame, ${runs} runs each (after one unrecorded warm-up)`);
for (let run = -1; run < (scenesOnly ? -1 : runs); run++) {
  for (const [name, program] of Object.entries(programs)) {
    const ms = await startToFirstFrame(program.binary);
    if (run >= 0) samples.startMs[name].push(ms);
  }
}

if (!scenesOnly) say(`idle CPU and PSS, ${idleRuns} runs of ${idleSeconds} s each`);
for (let run = 0; run < (scenesOnly ? 0 : idleRuns); run++) {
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

say(`idle scenes under WebDriver, ${idleRuns} runs of ${idleSeconds} s each`);
const sceneSamples = Object.fromEntries(Object.keys(SCENES).map((name) => [name, []]));
const sceneErrors = {};
for (let run = 0; run < idleRuns; run++) {
  for (const [name, scene] of Object.entries(SCENES)) {
    if (sceneErrors[name]) continue;
    try {
      const cpu = await sceneCpu(scene.binary, scene.arrange, {
        settleMs: 5000,
        seconds: idleSeconds,
      });
      sceneSamples[name].push(cpu);
      say(`  ${name}: ${cpu.toFixed(2)} % CPU (load ${loadavg()[0].toFixed(1)})`);
    } catch (error) {
      sceneErrors[name] = String(error.message ?? error);
      say(`  ${name}: not measured: ${sceneErrors[name]}`);
    }
  }
}

if (!scenesOnly) say(`command round trip, ${runs} runs of ${calls} calls of ${ROUND_TRIP.command}`);
for (let run = 0; run < (scenesOnly ? 0 : runs); run++) {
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
for (const figure of scenesOnly ? [] : FIGURES) {
  const pelko = median(samples[figure.key].pelko);
  const blank = samples[figure.key].blank ? median(samples[figure.key].blank) : null;
  // A blank window that measured nothing makes any cost of Pelko's infinitely larger.
  let ratio = null;
  if (blank !== null) ratio = blank > 0 ? pelko / blank : pelko > 0 ? Infinity : 1;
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

// The scenes against the blank window of the same runs: at rest within 8 %
// of a core above it, held still within twice it (no hidden work left).
const SCENE_BUDGETS = {
  rest: { label: "at rest in the island", above: 8 },
  free: { label: "free pet idle on the ground" },
  still: { label: "held still (bench switch)", ratio: 2 },
};
const blankScene = sceneSamples.blank.length ? median(sceneSamples.blank) : null;
report.scenes = { blank: { label: "blank window", cpuPercent: blankScene, samples: sceneSamples.blank } };
for (const [name, budget] of Object.entries(SCENE_BUDGETS)) {
  const cpu = sceneSamples[name].length ? median(sceneSamples[name]) : null;
  const measured = cpu !== null && blankScene !== null;
  let within = null;
  if (measured && budget.above !== undefined) within = cpu - blankScene <= budget.above;
  if (measured && budget.ratio !== undefined) within = cpu <= budget.ratio * blankScene;
  report.scenes[name] = {
    label: budget.label,
    cpuPercent: cpu,
    aboveBlank: measured ? cpu - blankScene : null,
    ratio: measured && blankScene > 0 ? cpu / blankScene : null,
    budget:
      budget.above !== undefined
        ? `<= blank + ${budget.above} %`
        : budget.ratio !== undefined
          ? `<= ${budget.ratio} x blank`
          : "-",
    withinBudget: within,
    samples: sceneSamples[name],
    error: sceneErrors[name],
  };
}

const rows = scenesOnly ? [] : [["figure", "pelko", "blank", "ratio", "budget", ""]];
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
const widths = (rows[0] ?? []).map((_, column) => Math.max(...rows.map((row) => row[column].length)));
for (const row of rows) {
  console.log(
    row.map((cell, i) => (i === 0 ? cell.padEnd(widths[i]) : cell.padStart(widths[i]))).join("  "),
  );
}
console.log("");
const sceneRows = [["idle scene (% of a core)", "cpu", "above blank", "ratio", "budget", ""]];
for (const scene of Object.values(report.scenes)) {
  const fixed = (value, digits = 2) => (value === null || value === undefined ? "-" : value.toFixed(digits));
  sceneRows.push([
    scene.label,
    fixed(scene.cpuPercent),
    fixed(scene.aboveBlank),
    scene.ratio === null || scene.ratio === undefined ? "-" : `${scene.ratio.toFixed(1)} x`,
    scene.budget ?? "",
    scene.withinBudget === null || scene.withinBudget === undefined
      ? scene.error
        ? "not measured"
        : ""
      : scene.withinBudget
        ? "ok"
        : "OVER",
  ]);
}
const sceneWidths = sceneRows[0].map((_, column) =>
  Math.max(...sceneRows.map((row) => row[column].length)),
);
for (const row of sceneRows) {
  console.log(
    row
      .map((cell, i) => (i === 0 ? cell.padEnd(sceneWidths[i]) : cell.padStart(sceneWidths[i])))
      .join("  "),
  );
}
if (options.out) {
  mkdirSync(dirname(options.out), { recursive: true });
  writeFileSync(options.out, JSON.stringify(report, null, 2) + "\n");
  say(`wrote ${options.out}`);
}
