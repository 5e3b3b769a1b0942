// Serves the built page and drives it in Debian's Chromium.
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, normalize, resolve } from "node:path";
import { after, before } from "node:test";
import { chromium } from "playwright-core";

const DIST = resolve(import.meta.dirname, "../../dist");

const CONTENT_TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
};

/** The outside services the page talks to; the native policy admits the same origins. */
export const OUTSIDE_SERVICES = JSON.parse(
  readFileSync(resolve(import.meta.dirname, "../../src/services/outside-services.json"), "utf8"),
);

// The page's own policy: no inline script may run.
const CSP = [
  "default-src 'self'",
  "script-src 'self'",
  "style-src 'self' 'unsafe-inline'",
  "img-src 'self' data: blob:",
  "media-src 'self' data: blob:",
  "font-src 'self' data:",
  `connect-src 'self' ipc: http://ipc.localhost ${OUTSIDE_SERVICES.releaseApiOrigin} ${OUTSIDE_SERVICES.forecastOrigin} ${OUTSIDE_SERVICES.geocodingOrigin}`,
  "object-src 'none'",
  "base-uri 'none'",
  "frame-src 'none'",
  "form-action 'none'",
].join("; ");

/** Like the native host's asset table: an unknown path yields the page. */
function resolveAsset(path) {
  const file = normalize(join(DIST, path));
  if (file.startsWith(DIST + "/") && existsSync(file) && statSync(file).isFile()) return file;
  return join(DIST, "index.html");
}

/** Serves dist/ on a free local port; resolves to { url, close }. */
export async function serveDist() {
  statSync(join(DIST, "index.html")); // the page must be built first
  const server = createServer((req, res) => {
    const file = resolveAsset(new URL(req.url, "http://localhost").pathname);
    const headers = { "Content-Type": CONTENT_TYPES[extname(file)] ?? "application/octet-stream" };
    if (extname(file) === ".html") headers["Content-Security-Policy"] = CSP;
    res.writeHead(200, headers).end(readFileSync(file));
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((done) => server.close(done)),
  };
}

/**
 * How long any one wait in a browser check may take: a page load, a state, a
 * selector, a function that must come true. Sized for the slowest machine the
 * suite must pass on (two cores under heavy load, where a page starts in
 * seconds); it only ends a check that would otherwise hang, and paces none.
 * Every Playwright wait of a context from launchBrowser inherits it, so a
 * check names a timeout of its own only to wait for less.
 */
export const DEADLINE_MS = 120_000;

export async function launchBrowser() {
  const profile = mkdtempSync(join(tmpdir(), "pelko-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: "/usr/bin/chromium",
    headless: true,
    viewport: { width: 1280, height: 760 },
    args: [
      "--headless",
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
  context.setDefaultTimeout(DEADLINE_MS);
  context.setDefaultNavigationTimeout(DEADLINE_MS);
  return {
    context,
    close: async () => {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

/**
 * A stand-in for the native host: records every command, answers the few the
 * page needs at start, and lets a test push back-end events.
 */
export function installMockHost() {
  const answers = {
    get_work_area: { x: 0, y: 0, width: 1280, height: 760, scale_factor: 1 },
    set_hit_regions: null,
    set_app_mode: null,
    set_window_ignore_list: null,
  };
  // A test's own init script may add answers here before the page starts.
  window.__mockAnswers = answers;
  window.__mockCalls = [];
  const listeners = new Map();
  window.__PELKO_INTERNALS__ = {};
  window.__PELKO__ = {
    core: {
      invoke: async (cmd, args) => {
        window.__mockCalls.push({ cmd, args });
        // The pointer as a test placed it, in page px; none until it does.
        if (cmd === "get_cursor_pos") {
          if (!window.__mockCursor) throw "Unable to read cursor position";
          return window.__mockCursor;
        }
        if (!(cmd in answers)) throw `Command ${cmd} not found`;
        return answers[cmd];
      },
    },
    event: {
      listen: async (name, cb) => {
        if (!listeners.has(name)) listeners.set(name, new Set());
        listeners.get(name).add(cb);
        return () => listeners.get(name).delete(cb);
      },
      emit: async (name, payload) => {
        for (const cb of listeners.get(name) ?? []) cb({ event: name, payload });
      },
    },
  };
}

const OUTSIDE_ORIGINS = [
  OUTSIDE_SERVICES.releaseApiOrigin,
  OUTSIDE_SERVICES.forecastOrigin,
  OUTSIDE_SERVICES.geocodingOrigin,
];

/**
 * The browser's own log line for a request to an outside service that found
 * no network (the update check 5 s after load): the page handles the failure
 * quietly, so it is no error of the page's.
 */
export function isOutsideRequestFailure(msg) {
  const url = msg.location()?.url ?? "";
  return (
    msg.text().startsWith("Failed to load resource") &&
    OUTSIDE_ORIGINS.some((origin) => url.startsWith(`${origin}/`))
  );
}

/**
 * Waits until the start-up greeting, a read-out that holds the island for 3 s
 * from 1.7 s after load, has come and gone.
 */
export function pastStartupGreeting(page) {
  return page.waitForFunction(
    () =>
      document.querySelector("#hud-body")?.childElementCount > 0 &&
      window.pelko?.island.getState() !== "hud",
  );
}

/**
 * Opens the page and collects console errors and uncaught exceptions. With
 * `clock`, the page's timers and frames run only when the test moves
 * `page.clock` on; with `afterGreeting`, returns once the start-up greeting
 * has left the island; `storage` entries are in local storage before the page's
 * script runs.
 */
export async function openPage(
  context,
  url,
  { mockHost, clock = false, afterGreeting = false, storage = {} },
) {
  const page = await context.newPage();
  const start = Date.parse("2026-01-05T09:00:00Z");
  if (clock) await page.clock.install({ time: start });
  const errors = [];
  page.on("console", (msg) => {
    if (msg.type() !== "error" || isOutsideRequestFailure(msg)) return;
    errors.push(msg.text());
  });
  page.on("pageerror", (error) => errors.push(String(error)));
  if (mockHost) await page.addInitScript(installMockHost);
  if (Object.keys(storage).length > 0)
    await page.addInitScript((entries) => {
      for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
    }, storage);
  await page.goto(url);
  await page.waitForFunction(() => window.pelko !== undefined);
  if (clock) await page.clock.pauseAt(start + 30_000);
  if (afterGreeting) await pastStartupGreeting(page);
  return { page, errors };
}

/** Waits for `n` animation frames in the page. */
export function frames(page, n = 2) {
  return page.evaluate(
    (count) =>
      new Promise((done) => {
        const step = (left) => (left === 0 ? done() : requestAnimationFrame(() => step(left - 1)));
        step(count);
      }),
    n,
  );
}

/**
 * Serves the page and opens Chromium for the tests of one file; the answer's
 * `server` and `browser` are filled in before the first test.
 */
export function useBrowser() {
  const shared = { server: null, browser: null };
  before(async () => {
    shared.server = await serveDist();
    shared.browser = await launchBrowser();
  });
  after(async () => {
    await shared.browser?.close();
    await shared.server?.close();
  });
  return shared;
}
