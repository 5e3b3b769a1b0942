// A notification another program shows through the desktop's notification
// server reaches the page as system-notification-received.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { once } from "node:events";
import { resolve } from "node:path";
import { test } from "node:test";
import { setTimeout as sleep } from "node:timers/promises";
import { REPO, startPelko } from "./lib/pelko.mjs";
import { DEADLINE_MS } from "./lib/deadline.mjs";

const SERVER = resolve(
  REPO,
  process.env.PELKO_BUILD_DIR ?? "build",
  "tests/support/pelko_fake_notification_server",
);
const SENDER = resolve(
  REPO,
  process.env.PELKO_BUILD_DIR ?? "build",
  "tests/support/pelko_notify_sender",
);
const NOTIFICATIONS = [
  "--session",
  "--dest",
  "org.freedesktop.Notifications",
  "--object-path",
  "/org/freedesktop/Notifications",
  "--method",
];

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

/** dunst, the desktop's own notification server from Debian, until the test ends. */
async function startDunst(t) {
  const config = process.env.PELKO_SANDBOX_DUNSTRC ?? "/dev/null";
  const dunst = spawn("dunst", ["-config", config], { stdio: "ignore" });
  t.after(async () => {
    if (dunst.exitCode !== null) return;
    dunst.kill();
    await once(dunst, "exit");
  });
  // A server of an earlier test may still hold the name for a moment.
  const deadline = Date.now() + 20_000;
  for (;;) {
    let answer = "";
    try {
      answer = execFileSync(
        "gdbus",
        ["call", ...NOTIFICATIONS, "org.freedesktop.Notifications.GetServerInformation"],
        { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] },
      );
    } catch {
      // not there yet
    }
    if (answer.startsWith("('dunst'")) return;
    assert.ok(Date.now() < deadline, "dunst did not take the notification server's name");
    await sleep(50);
  }
}

/**
 * Sends with send() until a notification reaches the page: those shown
 * before the listener's first read are only recorded as seen.
 */
async function untilOneArrives(received, send) {
  for (let attempt = 0; attempt < 10; attempt++) {
    send();
    const notification = await received.next(3_000).catch(() => undefined);
    if (notification) return notification;
  }
  assert.fail("no notification arrived");
}

/** The next notifications until every title is there; answers them by title. */
async function byTitle(received, titles) {
  const found = {};
  while (titles.some((title) => !(title in found))) {
    const notification = await received.next(15_000);
    found[notification.title] = notification;
  }
  return found;
}

test("with dunst, each sender is named by its own call or program, and markup is plain text", async (t) => {
  await startDunst(t);
  const pelko = await startPelko(t);
  const received = await pelko.listen("system-notification-received");
  await untilOneArrives(received, () => execFileSync("notify-send", ["-a", "Warm", "Up", "x"]));

  // Three senders through one program, one after the other.
  execFileSync("notify-send", [
    "-a",
    "Slack",
    "From Slack",
    '<b>bold</b> &amp; <i>italic</i> <a href="https://x.example/?a=1&amp;b=2">link</a>',
  ]);
  execFileSync("notify-send", ["-a", "Thunderbird", "From Thunderbird", "mail"]);
  execFileSync("notify-send", ["From nobody", "plain"]);
  // A script gives no name and leaves the bus as soon as the server answers.
  execFileSync("gdbus", [
    "call",
    ...NOTIFICATIONS,
    "org.freedesktop.Notifications.Notify",
    "",
    "0",
    "",
    "From a script",
    "quick",
    "[]",
    "{}",
    "5000",
  ]);

  const found = await byTitle(received, [
    "From Slack",
    "From Thunderbird",
    "From nobody",
    "From a script",
  ]);
  assert.equal(found["From Slack"].app_name, "Slack");
  assert.equal(found["From Slack"].text, "bold & italic link");
  assert.equal(found["From Thunderbird"].app_name, "Thunderbird");
  assert.equal(found["From nobody"].app_name, "notify-send");
  assert.equal(found["From a script"].app_name, "gdbus");
  assert.match(found["From a script"].aumid, /gdbus$/);
});

test("notifications of 13 MB each arrive cut to 1,024 and 8,192 characters", async (t) => {
  await startDunst(t);
  const pelko = await startPelko(t);
  const received = await pelko.listen("system-notification-received");
  await untilOneArrives(received, () => execFileSync("notify-send", ["-a", "Warm", "Up", "x"]));

  // A 1 MB name, a 4 MB summary and an 8 MB body, ten times.
  const sizes = [1 << 20, 4 << 20, 8 << 20].map(String);
  for (let i = 0; i < 10; i++) execFileSync(SENDER, [...sizes, `#${i} `], { stdio: "ignore" });
  const found = await byTitle(
    received,
    Array.from({ length: 10 }, (_, i) => `#${i} `.padEnd(1024, "s")),
  );
  for (const notification of Object.values(found)) {
    assert.equal(notification.app_name, "a".repeat(1024));
    assert.equal(notification.text, "b".repeat(8192));
  }
  // The program still answers.
  assert.equal(await pelko.invoke("is_store_package"), false);
});
