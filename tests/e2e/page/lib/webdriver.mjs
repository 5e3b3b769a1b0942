// A very small W3C WebDriver client over HTTP, with just what the checks use:
// start WebKitWebDriver, open a session, run scripts in the page, navigate.
import { spawn } from "node:child_process";
import { openSync, closeSync, readFileSync } from "node:fs";
import { request as httpRequest } from "node:http";
import { createServer } from "node:net";
import { setTimeout as sleep } from "node:timers/promises";
import { DEADLINE_MS } from "./deadline.mjs";

const DRIVER = "WebKitWebDriver";

export class WebDriverError extends Error {
  constructor(command, value) {
    super(`${command}: ${value?.error ?? "error"}: ${value?.message ?? JSON.stringify(value)}`);
    this.code = value?.error;
  }
}

async function freePort() {
  const server = createServer();
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  const { port } = server.address();
  await new Promise((done) => server.close(done));
  return port;
}

// Plain node:http without keep-alive: an idle pooled socket would hold the
// test process open for seconds after the last check. By default a request
// outlasts any wait in the page, so a wait that runs out says what it waited for.
// signal: an AbortSignal that gives up the request with its reason.
function request(base, method, path, body, timeoutMs = DEADLINE_MS + 30_000, signal) {
  const payload = body === undefined ? undefined : Buffer.from(JSON.stringify(body));
  return new Promise((resolve, reject) => {
    const req = httpRequest(base + path, {
      method,
      agent: false,
      timeout: timeoutMs,
      signal,
      headers: payload ? { "content-type": "application/json; charset=utf-8" } : {},
    });
    req.on("timeout", () =>
      req.destroy(new Error(`${method} ${path}: no answer in ${timeoutMs} ms`)),
    );
    req.on("error", (error) => reject(signal?.aborted ? signal.reason : error));
    req.on("response", (response) => {
      const chunks = [];
      response.on("data", (chunk) => chunks.push(chunk));
      response.on("error", reject);
      response.on("end", () => {
        try {
          const reply = JSON.parse(Buffer.concat(chunks).toString("utf8"));
          if (response.statusCode >= 400)
            reject(new WebDriverError(`${method} ${path}`, reply.value));
          else resolve(reply.value);
        } catch (error) {
          reject(error);
        }
      });
    });
    req.end(payload);
  });
}

/** Starts WebKitWebDriver on a free local port; the browser it starts inherits env. */
export async function startDriver({ env = process.env, logFile } = {}) {
  const port = await freePort();
  const log = logFile ? openSync(logFile, "a") : "ignore";
  const child = spawn(DRIVER, [`--port=${port}`, "--host=local"], {
    env,
    stdio: ["ignore", log, log],
  });
  if (logFile) closeSync(log);
  const base = `http://127.0.0.1:${port}`;
  const exited = new Promise((done) => child.once("exit", done));
  for (let tries = 0; ; tries++) {
    try {
      await request(base, "GET", "/status", undefined, 1000);
      break;
    } catch (error) {
      if (child.exitCode !== null || tries > 100) {
        const tail = logFile ? readFileSync(logFile, "utf8").slice(-2000) : "";
        throw new Error(`${DRIVER} did not start: ${error.message}\n${tail}`);
      }
      await sleep(50);
    }
  }
  return {
    base,
    pid: child.pid,
    async stop() {
      if (child.exitCode === null && child.signalCode === null) child.kill("SIGTERM");
      await Promise.race([exited, sleep(5000, null, { ref: false })]);
      if (child.exitCode === null && child.signalCode === null) child.kill("SIGKILL");
    },
  };
}

// Scripts are written as functions; they run in the page with the given
// arguments and may return a promise.
function asyncScript(fn) {
  return `const done = arguments[arguments.length - 1];
    const args = Array.prototype.slice.call(arguments, 0, -1);
    Promise.resolve().then(() => (${fn}).apply(null, args)).then(
      (value) => done({ ok: true, value: value === undefined ? null : value }),
      (error) => done({ ok: false, error: error instanceof Error ? error.message : String(error) }));`;
}

export class Session {
  /** Opens a session; signal (an AbortSignal) gives up waiting for it. */
  static async create(driver, capabilities, signal) {
    const value = await request(
      driver.base,
      "POST",
      "/session",
      { capabilities: { alwaysMatch: capabilities } },
      undefined,
      signal,
    );
    return new Session(driver.base, value.sessionId);
  }

  constructor(base, id) {
    this.base = base;
    this.id = id;
  }

  command(method, path, body) {
    return request(this.base, method, `/session/${this.id}${path}`, body);
  }

  /** Runs fn(...args) in the page and answers its (awaited) result; a throw rejects. */
  async run(fn, ...args) {
    const reply = await this.command("POST", "/execute/async", {
      script: asyncScript(fn),
      args,
    });
    if (!reply.ok) throw new Error(reply.error);
    return reply.value;
  }

  navigate(url) {
    return this.command("POST", "/url", { url });
  }

  async delete() {
    await request(this.base, "DELETE", `/session/${this.id}`, undefined, 5000).catch(() => {});
  }
}
