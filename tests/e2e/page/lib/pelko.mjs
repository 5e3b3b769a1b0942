// The real program under WebDriver: startPelko(t) starts build/pelko with
// --automation in its own data and temp folders and ends it after the test.
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { descendants, endProcesses, isRunning, waitForExit } from "./processes.mjs";
import { Session, startDriver } from "./webdriver.mjs";
import { DEADLINE_MS } from "./deadline.mjs";

export const REPO = resolve(import.meta.dirname, "../../../..");
export const PELKO_BINARY =
  process.env.PELKO_BINARY ?? resolve(REPO, process.env.PELKO_BUILD_DIR ?? "build", "pelko");
export const APP_ORIGIN = "pelko://app";
/** The tests' plain application window (tests/support/test_window_main.cpp). */
export const TEST_WINDOW = resolve(
  REPO,
  process.env.PELKO_BUILD_DIR ?? "build",
  "tests/support/pelko_test_window",
);
const IDENTIFIER = "com.pelko.desktop";

/** A fresh folder with data/ and tmp/; env points a program at them. */
export function createHome() {
  const home = mkdtempSync(join(tmpdir(), "pelko-e2e-"));
  const env = { XDG_DATA_HOME: join(home, "data"), TMPDIR: join(home, "tmp") };
  for (const dir of Object.values(env)) mkdirSync(dir);
  return {
    home,
    env,
    remove: () => rmSync(home, { recursive: true, force: true }),
  };
}

// The programs started on each home, so a home outlives them.
const programsOf = new Map();

/** A home (see createHome) removed after the test, once its programs have ended. */
export function makeHome(t) {
  const home = createHome();
  programsOf.set(home.home, []);
  t.after(async () => {
    for (const program of programsOf.get(home.home)) await program.quit();
    programsOf.delete(home.home);
    home.remove();
  });
  return home;
}

/**
 * Starts binary with --automation under its own WebKitWebDriver, the
 * program's data and temp folders in home; answers as soon as the session
 * is open (the page may still be loading). Until then, a home from
 * makeHome(t) ends the driver and the program it started with the test, so a
 * test that ends first leaves nothing running on the desktop; a program that
 * ends before its session fails the launch at once (the driver would wait
 * for it for ever).
 */
export async function launch({ binary = PELKO_BINARY, home, env = {} }) {
  const logFile = join(home.home, "driver.log");
  const driver = await startDriver({ env: { ...process.env, ...home.env, ...env }, logFile });
  let ending;
  const starting = { quit: () => (ending ??= endDriver(driver)) };
  const programs = programsOf.get(home.home);
  programs?.push(starting);
  const askedAt = Date.now();
  const programGone = watchProgramEnd(driver);
  let session;
  try {
    session = await Session.create(
      driver,
      {
        "webkitgtk:browserOptions": { binary, args: ["--automation"] },
        timeouts: { script: 300_000 },
      },
      programGone.signal,
    );
  } catch (error) {
    await starting.quit();
    throw new Error(
      `no WebDriver session: ${error.message}; the driver's log ends:\n${tail(logFile)}`,
    );
  } finally {
    programGone.stop();
  }
  const program = descendants(driver.pid).find((p) => p.ppid === driver.pid);
  const pelko = new Pelko({
    session,
    driver,
    pid: program?.pid,
    home,
    askedAt,
  });
  if (programs) programs[programs.indexOf(starting)] = pelko;
  return pelko;
}

/** Ends the driver and whatever it started, parents first. */
async function endDriver(driver) {
  await endProcesses(descendants(driver.pid));
  await driver.stop();
}

/**
 * Aborts its signal once the program the driver started has ended; stop()
 * ends the watch.
 */
function watchProgramEnd(driver) {
  const gone = new AbortController();
  let pid = null;
  const timer = setInterval(() => {
    pid ??= descendants(driver.pid).find((p) => p.ppid === driver.pid)?.pid ?? null;
    if (pid !== null && !isRunning(pid))
      gone.abort(new Error(`the program (process ${pid}) ended before it had a session`));
  }, 200);
  return { signal: gone.signal, stop: () => clearInterval(timer) };
}

function tail(file) {
  try {
    return readFileSync(file, "utf8").slice(-3000);
  } catch {
    return "";
  }
}

/**
 * Starts the program for a test and answers once its page has loaded. home:
 * a fresh one unless one from makeHome(t) is given (to start again on the
 * same data). The program ends after the test.
 */
export async function startPelko(t, { home = makeHome(t), env, binary } = {}) {
  const pelko = await launch({ binary, home, env });
  t.after(() => pelko.quit());
  // Commands run only once the document is there.
  await pelko.waitFor(() => document.readyState === "complete" && !!window.__PELKO__);
  return pelko;
}

export class Pelko {
  constructor({ session, driver, pid, home, askedAt }) {
    Object.assign(this, { session, driver, pid, home, askedAt });
    this.dataDir = join(home.env.XDG_DATA_HOME, IDENTIFIER);
  }

  /** Runs fn(...args) in the page; see Session.run. */
  run(fn, ...args) {
    return this.session.run(fn, ...args);
  }

  /** Calls a command from the page: its answer, or an Error with the rejection text. */
  invoke(command, args) {
    return this.run(
      (command, args) =>
        window.__PELKO__.core.invoke(command, args).catch((text) => {
          throw new Error(String(text));
        }),
      command,
      args ?? {},
    );
  }

  /** Polls fn(...args) in the page until it answers something truthy; answers that. */
  waitFor(fn, { timeoutMs = DEADLINE_MS, what = String(fn) } = {}, ...args) {
    // Built as text: the page's policy forbids eval, so fn cannot be rebuilt in there.
    const poll = `async (timeoutMs, what, ...args) => {
      const check = ${fn};
      const deadline = performance.now() + timeoutMs;
      for (;;) {
        const value = await check(...args);
        if (value) return value;
        if (performance.now() > deadline) throw new Error("timed out waiting for " + what);
        await new Promise((done) => setTimeout(done, 50));
      }
    }`;
    return this.run(poll, timeoutMs, what, ...args);
  }

  /**
   * Starts collecting a host event in the page; answers { next(timeoutMs) },
   * which gives the next event's payload in arrival order.
   */
  async listen(name) {
    await this.run((name) => {
      const queues = (window.__e2eEvents ??= {});
      if (queues[name]) return;
      queues[name] = [];
      return window.__PELKO__.event
        .listen(name, (event) => queues[name].push(event.payload))
        .then(() => true);
    }, name);
    return {
      next: (timeoutMs = DEADLINE_MS) =>
        this.waitFor(
          (name) =>
            window.__e2eEvents[name].length > 0 && {
              payload: window.__e2eEvents[name].shift(),
            },
          { timeoutMs, what: `event ${name}` },
          name,
        ).then((found) => found.payload),
    };
  }

  /** Listens for name, runs trigger, answers the first payload that arrives. */
  async waitForEvent(name, trigger, timeoutMs) {
    const events = await this.listen(name);
    await trigger();
    return events.next(timeoutMs);
  }

  /**
   * The X id of the program's main window. It is an overlay no window manager
   * lists: it is found among all windows by its process and title. Once the
   * program has taken part in a drag, GTK's own drag windows (1 px, out of
   * sight) carry its name too, in any case: the largest window is the one.
   */
  windowId() {
    const ids = searchWindows([
      "--all",
      "--onlyvisible",
      "--pid",
      String(this.pid),
      "--name",
      "^Pelko$",
    ]);
    if (ids.length === 0) throw new Error(`no window of process ${this.pid}`);
    const area = (id) => {
      const { width, height } = windowBox(id);
      return width * height;
    };
    const id = ids.length === 1 ? ids[0] : ids.reduce((a, b) => (area(b) > area(a) ? b : a));
    return `0x${Number(id).toString(16)}`;
  }

  /** Where the page's top-left corner is on the screen, in screen pixels. */
  screenOrigin() {
    const { x, y } = windowBox(this.windowId());
    return { x, y };
  }

  /** Closes the main window as a user does (through the window manager) and waits for the end. */
  async closeWindow({ timeoutMs = DEADLINE_MS } = {}) {
    execFileSync("wmctrl", ["-i", "-c", this.windowId()]);
    if (!(await waitForExit(this.pid, timeoutMs)))
      throw new Error(`pelko still runs ${timeoutMs} ms after its window was closed`);
  }

  /** Asks the program to end (SIGTERM, as the session does at log-out) and waits for the end. */
  async terminate({ timeoutMs = DEADLINE_MS } = {}) {
    process.kill(this.pid, "SIGTERM");
    if (!(await waitForExit(this.pid, timeoutMs)))
      throw new Error(`pelko still runs ${timeoutMs} ms after SIGTERM`);
  }

  /** Ends the session, the program with its web processes (if still running) and the driver. */
  async quit() {
    if (this.quitted) return;
    this.quitted = true;
    const tree = descendants(this.driver.pid);
    await this.session.delete();
    await endProcesses(tree);
    await this.driver.stop();
  }
}

/**
 * The windows `xdotool search` finds with these arguments, none or more.
 * A search stops with BadWindow when another window goes away while it is looked at
 * (window managers destroy frames all the time); such a search is made again.
 */
export function searchWindows(args) {
  for (let attempt = 1; ; attempt++) {
    try {
      return execFileSync("xdotool", ["search", ...args], {
        encoding: "utf8",
        stdio: ["ignore", "pipe", "pipe"],
      })
        .trim()
        .split("\n")
        .filter(Boolean);
    } catch (error) {
      // Exit status 1 with nothing on stderr: no window matched.
      if (error.status === 1 && !String(error.stderr).trim()) return [];
      if (attempt === 20) throw error;
    }
  }
}

/** The first window `xdotool search` finds with these arguments, or "" when there is none. */
export function searchWindow(args) {
  return searchWindows(args)[0] ?? "";
}

/** Waits until searchWindow(args) finds a window; answers its id. */
export function findWindow(args, timeoutMs = DEADLINE_MS) {
  return until(
    () => searchWindow(args),
    `a window found by xdotool search ${args.join(" ")}`,
    timeoutMs,
  );
}

/** A window's box on the screen (without any frame), in screen px, as xwininfo tells it. */
export function windowBox(id) {
  const info = execFileSync("xwininfo", ["-id", String(id)], { encoding: "utf8" });
  const read = (label) => Number(info.match(new RegExp(`${label}:\\s+(-?\\d+)`))[1]);
  return {
    x: read("Absolute upper-left X"),
    y: read("Absolute upper-left Y"),
    width: read("Width"),
    height: read("Height"),
  };
}

/** The start-up greeting holds the island for a moment; what a test does comes after it. */
export function pastStartupGreeting(pelko) {
  return pelko.waitFor(
    () =>
      document.querySelector("#hud-body")?.childElementCount > 0 &&
      window.pelko?.island.getState() !== "hud",
    { what: "the start-up greeting come and gone" },
  );
}

/** Waits until the island is in that state. */
export function islandIs(pelko, state) {
  return pelko.waitFor(
    (state) => window.pelko.island.getState() === state,
    { what: `the island ${state}` },
    state,
  );
}

/** Opens the quick memo by its shortcut; it puts the caret in its text once it has opened. */
export async function openMemo(pelko) {
  execFileSync("xdotool", ["key", "ctrl+shift+n"]);
  await islandIs(pelko, "memo");
  await pelko.waitFor(() => document.hasFocus() && document.activeElement?.id === "memo-textarea", {
    what: "the memo with the keyboard",
  });
}

/** Polls check() outside the page until it answers something truthy; fails after timeoutMs. */
export async function until(check, what, timeoutMs = DEADLINE_MS) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}
