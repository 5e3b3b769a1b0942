// scripts/bench's measuring half (runs inside the desktop sandbox): the
// program against a blank transparent WebKitGTK window, each figure the
// median of several runs, taken in one run of this script, and printed with
// the load averages (one minute) the machine had at the end of its runs.
//
// Then the idle scenes, each beside the blank window in the same run: the pet
// at rest in the island, the free pet idle on the ground, the island pet held
// still by the page's bench switch (what is left is work nobody sees), and
// music playing with the compact pill (a scripted player on the bus).
//
// With --baseline BINARY, each of those scenes also runs with another build
// of the program (an older one: its page offers the same hooks), each run of
// it right after the same run of the program, so drifts in the machine's load
// reach both alike; every scene then also shows the baseline's median and the
// program's ratio to it. A scene whose set-up fails for the baseline is not
// measured for it. --baseline may be given more than once (say the program
// before a change and the one before a whole line of work): each runs in turn
// after the program, and each has its own median and ratio.
//
// With --soak MINUTES, only the memory of the scenes at rest, free and music
// (or those of --scenes): the PSS, private and written memory of all
// processes every 15 s for MINUTES minutes each, and how far each floor rose:
// the lowest of minutes 5-8 against the lowest of the last four minutes (and,
// beside the written one, from the lowest of minutes 2-5). The free pet is
// left to its own choices there, kept awake as by a user about.
//
//   node run.mjs [--runs N] [--idle-runs N] [--idle-seconds S] [--settle-seconds S]
//                [--calls N] [--scenes-only] [--scenes a,b] [--baseline BINARY] [--soak MINUTES]
//                [--out FILE]
import { accessSync, constants, mkdirSync, writeFileSync } from "node:fs";
import { cpus, loadavg } from "node:os";
import { dirname, resolve } from "node:path";
import { parseArgs } from "node:util";
import { spawnPlayer } from "../lib/desktop-media.mjs";
import { PELKO_BINARY } from "../lib/pelko.mjs";
import { idleCpuAndPss, roundTrip, sceneCpu, sceneMemory, startToFirstFrame } from "./figures.mjs";

const { values: options } = parseArgs({
  options: {
    runs: { type: "string", default: "5" },
    "idle-runs": { type: "string", default: "3" },
    "idle-seconds": { type: "string", default: "30" },
    "settle-seconds": { type: "string", default: "60" },
    calls: { type: "string", default: "1000" },
    "scenes-only": { type: "boolean", default: false },
    scenes: { type: "string" },
    baseline: { type: "string", multiple: true },
    soak: { type: "string" },
    out: { type: "string" },
  },
});
const runs = Number(options.runs);
const idleRuns = Number(options["idle-runs"]);
const idleSeconds = Number(options["idle-seconds"]);
const settleMs = Number(options["settle-seconds"]) * 1000;
const calls = Number(options.calls);
const scenesOnly = options["scenes-only"];
const soakMinutes = options.soak === undefined ? null : Number(options.soak);
if (soakMinutes !== null && !(soakMinutes > 0)) throw new Error("--soak takes a number of minutes");
const baselines = (options.baseline ?? []).map((binary) => resolve(binary));
if (baselines.length > 0 && soakMinutes !== null)
  throw new Error("--baseline measures the CPU scenes, not --soak");
// Every run of a missing binary would only fail its set-up.
for (const binary of baselines) accessSync(binary, constants.X_OK);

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

// Deadlines for a page starting on a loaded machine: a scene waits for its
// set-up rather than going unmeasured.
const PET_DEADLINE_MS = 60_000;
const SCENE_DEADLINE_MS = 180_000;

// Idle scenes: how each one is set up once the page has loaded; a set-up may
// answer a function that undoes what it started.
const waitForPet = (program) =>
  program.waitFor(() => document.querySelector(".pelko-island svg.pelko-pet-svg"), {
    what: "the pet",
    timeoutMs: PET_DEADLINE_MS,
  });
const letPetOut = async (program) => {
  await waitForPet(program);
  await program.run(() => window.pelko.app.setMode("free"));
  await program.waitFor(() => window.pelko.pet.getLocation() === "free", {
    what: "the free pet",
    timeoutMs: SCENE_DEADLINE_MS,
  });
};
let players = 0;
// The free pet's round, state and seconds: ten seconds in which it walks, rests
// and looks about as long as its own choices average out to (its scheduler
// takes idle 40 % of its decisions for 4-8 s, walk 30 % for 2.5-5 s, curious
// 15 % for 2-4 s and happy 15 % for 1.8-3.3 s). A run of a whole number of
// rounds sees the same of each whichever program runs.
const FREE_ROUND = [
  ["idle", 3],
  ["walk", 1.5],
  ["curious", 1],
  ["idle", 2.5],
  ["walk", 1],
  ["happy", 1],
];
// How soon a choice of the pet's own is taken back.
const FREE_ROUND_CHECK_MS = 100;
// How often the free pet hears of the user. Without any for 35 s it falls
// asleep, a choice the round would take back a frame later, again and again:
// the figure would measure a pet switching between sleep and the round.
const USER_ABOUT_MS = 10_000;
const keepUserAbout = (program) =>
  program.run(
    (everyMs) => setInterval(() => window.dispatchEvent(new PointerEvent("pointermove")), everyMs),
    USER_ABOUT_MS,
  );
const SCENES = {
  blank: { binary: programs.blank.binary, arrange: async () => {} },
  rest: { binary: programs.pelko.binary, arrange: waitForPet },
  free: {
    binary: programs.pelko.binary,
    arrange: async (program) => {
      await letPetOut(program);
      // Left to itself, the pet walks for anything from none to all of a run,
      // and a walk costs several times a pause: the figure would measure its
      // choices. It follows a fixed round of what it does by itself instead,
      // each thing for its average share of the time (see FREE_ROUND).
      await keepUserAbout(program);
      await program.run(
        ({ round, checkMs }) => {
          const cycle = round.reduce((sum, [, seconds]) => sum + seconds, 0);
          const start = performance.now();
          setInterval(() => {
            let at = ((performance.now() - start) / 1000) % cycle;
            const [state] = round.find(([, seconds]) => (at -= seconds) < 0) ?? round[0];
            if (window.pelko.pet.getState() !== state) window.pelko.pet.setState(state);
          }, checkMs);
        },
        { round: FREE_ROUND, checkMs: FREE_ROUND_CHECK_MS },
      );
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
  music: {
    binary: programs.pelko.binary,
    arrange: async (program) => {
      await waitForPet(program);
      // A track far longer than any run; the player never moves on by itself.
      const player = spawnPlayer(`pelko_bench_${++players}`, {
        status: "Playing",
        position: 5_000_000,
        metadata: {
          "xesam:title": "Night Drive",
          "xesam:artist": ["Pelko"],
          "mpris:length": 7_200_000_000,
        },
      });
      try {
        await program.waitFor(() => window.pelko.island.getState() === "music", {
          what: "the music pill",
          timeoutMs: SCENE_DEADLINE_MS,
        });
      } catch (error) {
        player.kill();
        throw error;
      }
      return () => player.kill();
    },
  },
};
// The soak's scenes: a pet at rest in the island, the free pet left to its own
// choices (rest, walks, looks about, hops), music with the compact pill.
const SOAK_SCENES = {
  rest: SCENES.rest,
  free: {
    binary: programs.pelko.binary,
    arrange: async (program) => {
      await letPetOut(program);
      await keepUserAbout(program);
    },
  },
  music: SCENES.music,
};

// --scenes a,b measures only those scenes (the blank window always runs: the
// scenes' table reads against it).
const pickedScenes = options.scenes === undefined ? null : new Set(options.scenes.split(","));
const known = soakMinutes === null ? SCENES : SOAK_SCENES;
for (const name of pickedScenes ?? []) {
  if (!(name in known)) throw new Error(`--scenes: no scene "${name}" (${Object.keys(known)})`);
}
const picked = (name) => name === "blank" || pickedScenes === null || pickedScenes.has(name);

const median = (values) => percentile(values, 0.5);
function percentile(values, fraction) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (sorted.length - 1) * fraction;
  const low = Math.floor(at);
  return sorted[low] + (sorted[Math.min(low + 1, sorted.length - 1)] - sorted[low]) * (at - low);
}
// A reference that measured nothing makes any cost of Pelko's infinitely larger.
const ratioOf = (value, reference) =>
  reference > 0 ? value / reference : value > 0 ? Infinity : 1;
const say = (text) => process.stderr.write(`bench: ${text}\n`);
const fixed = (value, digits = 2) =>
  value === null || value === undefined ? "-" : value.toFixed(digits);
/** The load averages of a figure's runs, as "a" or "lowest-highest". */
function loadRange(loads) {
  if (loads.length === 0) return "-";
  const low = Math.min(...loads).toFixed(1);
  const high = Math.max(...loads).toFixed(1);
  return low === high ? low : `${low}-${high}`;
}
function printTable(rows) {
  const widths = rows[0].map((_, column) => Math.max(...rows.map((row) => row[column].length)));
  for (const row of rows) {
    console.log(
      row
        .map((cell, i) => (i === 0 ? cell.padEnd(widths[i]) : cell.padStart(widths[i])))
        .join("  "),
    );
  }
  console.log("");
}
function writeReport(report, file) {
  if (!file) return;
  mkdirSync(dirname(file), { recursive: true });
  writeFileSync(file, JSON.stringify(report, null, 2) + "\n");
  say(`wrote ${file}`);
}

const report = {
  date: new Date().toISOString(),
  machine: { cpus: cpus().length, loadAverageAtStart: loadavg() },
  settings: { runs, idleRuns, idleSeconds, settleMs, calls, roundTrip: ROUND_TRIP, soakMinutes },
};
if (baselines.length > 0) report.settings.baselines = baselines;

if (soakMinutes !== null) await soak(soakMinutes);
else await benchmark();

/**
 * The memory of the soak's scenes, one after the other: the PSS, private and
 * written series of all processes, and how far each one's floor rose. The
 * budget holds on written memory, what the program itself holds (see
 * memoryKiB): its private memory also counts the engine's code while no other
 * program maps it, and moves by tens of MiB as other web views on the machine
 * start and end.
 */
async function soak(minutes) {
  const budgetMiB = 5;
  // Memory rises and falls back by several MiB as the engines allocate and
  // collect: the floors between show what is held, where a figure at one
  // moment shows where the last fall landed. The budget holds from minute 5;
  // the rise from the floor of minutes 2-5 is shown beside it.
  const windowFrom = (from) => [from, Math.min(from + 3, minutes)];
  const earlyWindow = windowFrom(minutes > 2 ? 2 : 0);
  const firstWindow = minutes > 5 ? windowFrom(5) : earlyWindow;
  const lastWindow = [Math.max(firstWindow[0], minutes - 4), minutes];
  const floor = (samples, [low, high], key) =>
    Math.min(...samples.filter((s) => s.minute >= low && s.minute <= high).map((s) => s[key]));
  const rise = (samples, from, key) => floor(samples, lastWindow, key) - floor(samples, from, key);
  report.soak = {};
  for (const [name, scene] of Object.entries(SOAK_SCENES)) {
    if (!picked(name)) continue;
    say(`memory of ${name}, ${minutes} min (PSS, private and written of all processes every 15 s)`);
    let samples;
    try {
      samples = await sceneMemory(scene.binary, scene.arrange, {
        minutes,
        everySeconds: 15,
        onSample: (s) =>
          say(
            `  ${name} ${s.minute.toFixed(2)} min: PSS ${s.pssMiB.toFixed(1)} MiB, private ${s.privateMiB.toFixed(1)} MiB, written ${s.writtenMiB.toFixed(1)} MiB (load ${s.load.toFixed(1)})`,
          ),
      });
    } catch (error) {
      report.soak[name] = { error: String(error.message ?? error) };
      say(`  ${name}: not measured: ${report.soak[name].error}`);
      continue;
    }
    const writtenGrowth = rise(samples, firstWindow, "writtenMiB");
    report.soak[name] = {
      growthMiB: rise(samples, firstWindow, "pssMiB"),
      privateGrowthMiB: rise(samples, firstWindow, "privateMiB"),
      writtenGrowthMiB: writtenGrowth,
      writtenGrowthFromEarlyMiB: rise(samples, earlyWindow, "writtenMiB"),
      firstWindow,
      earlyWindow,
      lastWindow,
      budget: `<= ${budgetMiB} MiB written`,
      withinBudget: writtenGrowth <= budgetMiB,
      loads: samples.map((s) => s.load),
      samples,
    };
  }
  for (const [name, result] of Object.entries(report.soak)) {
    if (result.error) {
      console.log(`${name}: not measured: ${result.error}`);
      continue;
    }
    // One figure a minute: the sample nearest each whole minute.
    const byMinute = (key) => {
      const figures = [];
      for (let minute = 0; minute <= minutes; minute++) {
        const nearest = result.samples.reduce((best, s) =>
          Math.abs(s.minute - minute) < Math.abs(best.minute - minute) ? s : best,
        );
        figures.push(nearest[key].toFixed(1));
      }
      return figures.join(" ");
    };
    console.log(`${name}: PSS of all processes by minute (MiB): ${byMinute("pssMiB")}`);
    console.log(`${name}: private memory by minute (MiB): ${byMinute("privateMiB")}`);
    console.log(`${name}: written memory by minute (MiB): ${byMinute("writtenMiB")}`);
  }
  console.log("");
  const window = ([low, high]) => `${fixed(low, 0)}-${fixed(high, 0)} min`;
  const rows = [
    [
      "floor growth (MiB)",
      "first",
      "last",
      "PSS",
      "private",
      "written",
      `written from ${window(earlyWindow)}`,
      "budget",
      "",
      "load",
    ],
  ];
  for (const [name, result] of Object.entries(report.soak)) {
    if (result.error) continue;
    rows.push([
      name,
      window(result.firstWindow),
      window(result.lastWindow),
      fixed(result.growthMiB, 1),
      fixed(result.privateGrowthMiB, 1),
      fixed(result.writtenGrowthMiB, 1),
      fixed(result.writtenGrowthFromEarlyMiB, 1),
      result.budget,
      result.withinBudget ? "ok" : "OVER",
      loadRange(result.loads),
    ]);
  }
  printTable(rows);
  writeReport(report, options.out);
}

/** Start-up, idle CPU and memory, the round trip, and the idle scenes' CPU. */
async function benchmark() {
  const samples = {
    startMs: { pelko: [], blank: [] },
    cpuPercent: { pelko: [], blank: [] },
    pssMiB: { pelko: [], blank: [] },
    roundTripMedianMs: { pelko: [] },
    roundTripP99Ms: { pelko: [] },
  };
  const loads = Object.fromEntries(Object.keys(samples).map((key) => [key, []]));

  // Alternating the two programs spreads whatever else the machine does.
  if (!scenesOnly) say(`start to first frame, ${runs} runs each (after one unrecorded warm-up)`);
  for (let run = -1; run < (scenesOnly ? -1 : runs); run++) {
    for (const [name, program] of Object.entries(programs)) {
      const start = await startToFirstFrame(program.binary);
      if (run < 0) continue;
      samples.startMs[name].push(start.value);
      loads.startMs.push(start.load);
    }
  }

  if (!scenesOnly) {
    say(`idle CPU and PSS, ${idleRuns} runs of ${idleSeconds} s each after ${settleMs / 1000} s`);
  }
  for (let run = 0; run < (scenesOnly ? 0 : idleRuns); run++) {
    for (const [name, program] of Object.entries(programs)) {
      const idle = await idleCpuAndPss(program.binary, program.args, {
        settleMs,
        seconds: idleSeconds,
      });
      samples.cpuPercent[name].push(idle.cpuPercent);
      samples.pssMiB[name].push(idle.pssMiB);
      loads.cpuPercent.push(idle.load);
      loads.pssMiB.push(idle.load);
      say(
        `  ${name}: ${idle.cpuPercent.toFixed(1)} % CPU, ${idle.pssMiB.toFixed(1)} MiB PSS (load ${idle.load.toFixed(1)})`,
      );
    }
  }

  say(
    `idle scenes under WebDriver, ${idleRuns} runs of ${idleSeconds} s each after ${settleMs / 1000} s`,
  );
  const tallies = (names) =>
    Object.fromEntries(names.map((name) => [name, { samples: [], loads: [], errors: [] }]));
  const scenes = tallies(Object.keys(SCENES));
  // The baseline stands in for the program only: the blank window is the same for both.
  const ofProgram = Object.keys(SCENES).filter((name) => SCENES[name].binary === PELKO_BINARY);
  const baselineScenes = baselines.map(() => tallies(ofProgram));
  const baselineLabel = (i) => (baselines.length === 1 ? "baseline" : `baseline ${i + 1}`);
  async function measureScene(label, binary, arrange, tally) {
    try {
      const { cpuPercent, load } = await sceneCpu(binary, arrange, {
        settleMs,
        seconds: idleSeconds,
      });
      tally.samples.push(cpuPercent);
      tally.loads.push(load);
      say(`  ${label}: ${cpuPercent.toFixed(2)} % CPU (load ${load.toFixed(1)})`);
    } catch (error) {
      // One failed set-up costs that run only; the next run tries again.
      tally.errors.push(String(error.message ?? error));
      say(`  ${label}: not measured in this run: ${tally.errors.at(-1)}`);
    }
  }
  for (let run = 0; run < idleRuns; run++) {
    for (const [name, scene] of Object.entries(SCENES)) {
      if (!picked(name)) continue;
      await measureScene(name, scene.binary, scene.arrange, scenes[name]);
      for (const [i, tallied] of baselineScenes.entries()) {
        if (!tallied[name]) continue;
        const label = `${name}, ${baselineLabel(i)}`;
        await measureScene(label, baselines[i], scene.arrange, tallied[name]);
      }
    }
  }

  if (!scenesOnly)
    say(`command round trip, ${runs} runs of ${calls} calls of ${ROUND_TRIP.command}`);
  for (let run = 0; run < (scenesOnly ? 0 : runs); run++) {
    const trip = await roundTrip(programs.pelko.binary, {
      ...ROUND_TRIP,
      calls,
      batchSize: 10,
      warmUp: 50,
    });
    samples.roundTripMedianMs.pelko.push(median(trip.batchMeans));
    samples.roundTripP99Ms.pelko.push(percentile(trip.single, 0.99));
    loads.roundTripMedianMs.push(trip.load);
    loads.roundTripP99Ms.push(trip.load);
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

  report.figures = {};
  for (const figure of scenesOnly ? [] : FIGURES) {
    const pelko = median(samples[figure.key].pelko);
    const blank = samples[figure.key].blank ? median(samples[figure.key].blank) : null;
    const ratio = blank === null ? null : ratioOf(pelko, blank);
    const within = figure.ratioBudget ? ratio <= figure.ratioBudget : pelko <= figure.budget;
    report.figures[figure.key] = {
      label: figure.label,
      pelko,
      blank,
      ratio,
      budget: figure.ratioBudget ? `<= ${figure.ratioBudget} x blank` : `<= ${figure.budget} ms`,
      withinBudget: within,
      samples: samples[figure.key],
      loads: loads[figure.key],
    };
  }

  // The scenes against the blank window of the same runs, in % of one core,
  // with the README's budgets: some above the blank window, none for held
  // still and music (measured and compared with a baseline only).
  const SCENE_BUDGETS = {
    rest: { label: "at rest in the island", above: 5 },
    free: { label: "free pet idle on the ground", above: 12 },
    still: { label: "held still (bench switch)", above: null },
    music: { label: "music playing, compact pill", above: null },
  };
  const medianOf = (tally) => (tally.samples.length ? median(tally.samples) : null);
  const blankScene = medianOf(scenes.blank);
  report.scenes = { blank: { label: "blank window", cpuPercent: blankScene, ...scenes.blank } };
  for (const [name, budget] of Object.entries(SCENE_BUDGETS)) {
    const cpu = medianOf(scenes[name]);
    const measured = cpu !== null && blankScene !== null;
    const limit = blankScene === null || budget.above === null ? null : blankScene + budget.above;
    report.scenes[name] = {
      label: budget.label,
      cpuPercent: cpu,
      aboveBlank: measured ? cpu - blankScene : null,
      budget: budget.above === null ? "none" : `<= blank + ${budget.above} %`,
      limit,
      withinBudget: measured && limit !== null ? cpu <= limit : null,
      ...scenes[name],
    };
    if (!baselineScenes[0]?.[name]) continue;
    report.scenes[name].baselines = baselineScenes.map((tallied, i) => {
      const other = medianOf(tallied[name]);
      return {
        binary: baselines[i],
        cpuPercent: other,
        ratio: cpu === null || other === null ? null : ratioOf(cpu, other),
        ...tallied[name],
      };
    });
  }

  if (!scenesOnly) {
    const rows = [["figure", "pelko", "blank", "ratio", "budget", "", "load"]];
    for (const f of Object.values(report.figures)) {
      rows.push([
        f.label,
        f.pelko.toFixed(2),
        fixed(f.blank),
        f.ratio === null ? "-" : `${f.ratio.toFixed(2)} x`,
        f.budget,
        f.withinBudget ? "ok" : "OVER",
        loadRange(f.loads),
      ]);
    }
    printTable(rows);
  }
  const notMeasured = (tally) => tally.samples.length === 0 && tally.errors.length > 0;
  const sceneRows = [
    [
      "idle scene (% of a core)",
      "cpu",
      "above blank",
      "budget",
      "limit",
      "",
      ...baselines.flatMap((_, i) => [baselineLabel(i), `x ${baselineLabel(i)}`]),
      "load",
    ],
  ];
  for (const scene of Object.values(report.scenes)) {
    const verdict =
      scene.withinBudget === null || scene.withinBudget === undefined
        ? notMeasured(scene)
          ? "not measured"
          : ""
        : scene.withinBudget
          ? "ok"
          : "OVER";
    const others = scene.baselines ?? [];
    const baselineCells = baselines.flatMap((_, i) => {
      const other = others[i];
      if (other === undefined) return ["", ""];
      return [
        notMeasured(other) ? "not measured" : fixed(other.cpuPercent),
        other.ratio === null ? "-" : `${other.ratio.toFixed(2)} x`,
      ];
    });
    sceneRows.push([
      scene.label,
      fixed(scene.cpuPercent),
      fixed(scene.aboveBlank),
      scene.budget ?? "",
      fixed(scene.limit),
      verdict,
      ...baselineCells,
      loadRange([...scene.loads, ...others.flatMap((other) => other.loads)]),
    ]);
  }
  printTable(sceneRows);
  writeReport(report, options.out);
}
