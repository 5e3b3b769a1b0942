// A notification another program shows through the desktop's notification
// server reaches the page as system-notification-received.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { once } from "node:events";
import { resolve } from "node:path";
import { test } from "node:test";
import { REPO, startPelko } from "./lib/pelko.mjs";
import { DEADLINE_MS } from "./lib/deadline.mjs";

const SERVER = resolve(
  REPO,
  process.env.PELKO_BUILD_DIR ?? "build",
  "tests/support/pelko_fake_notification_server",
);

/** A notification server on the session bus until the test ends. */
async function startServer(t) {
  const server = spawn(SERVER, [], { stdio: ["ignore", "pipe", "inherit"] });
  t.after(() => server.kill());
  const [line] = await once(server.stdout, "data");
  assert.equal(String(line).trim(), "ready");
}

test("notify-send reaches the page as system-notification-received", async (t) => {
  await startServer(t);
  const pelko = await startPelko(t);
  const received = await pelko.listen("system-notification-received");
  const logs = await pelko.listen("dev:log");

  // Notifications shown before the listener's first read are only recorded,
  // so the same one is sent again until one arrives.
  let notification;
  for (const end = Date.now() + DEADLINE_MS; !notification;) {
    assert.ok(Date.now() < end, "no notification arrived");
    execFileSync("notify-send", ["-a", "Kettle", "Tea is ready", "Steeped for 4 minutes"]);
    notification = await received.next(3_000).catch(() => undefined);
  }
  assert.equal(notification.title, "Tea is ready");
  assert.equal(notification.text, "Steeped for 4 minutes");
  assert.equal(notification.app_name, "Kettle");
  assert.equal(notification.priority, "normal");
  assert.equal(notification.target, null);
  assert.equal(notification.actions, null);
  assert.match(notification.id, /^[1-9][0-9]*$/);
  assert.ok(Math.abs(notification.timestamp - Date.now() / 1000) < 60);
  // Who sent it, never what it said.
  const log = await logs.next();
  assert.match(log, /^\[Notification AppInfo\] AUMID='.*', DisplayName='Kettle', Id=''$/);
  assert.ok(!log.includes("Tea is ready"));
});
