// Calls from the page to the host and events back, through the real IPC path.
import assert from "node:assert/strict";
import { test } from "node:test";
import { startPelko } from "./lib/pelko.mjs";

// Text that breaks naive quoting, HTML embedding, JavaScript string literals
// (U+2028/U+2029 end a line there) or an encoding round trip.
const AWKWARD = [
  "say \"hi\" \\ 'there'",
  "</script><script>window.__e2eInjected = true</script>",
  "line\u2028separator\u2029paragraph\n\ttab",
  "Grüße, ĉiuj, 日本語, 🐈‍⬛",
];

test("an unknown command is rejected with a text that names it", async (t) => {
  const pelko = await startPelko(t);
  for (const name of ["no_such_command", "nul\u0000inside", ...AWKWARD]) {
    await assert.rejects(pelko.invoke(name, {}), {
      message: `command \`${name}\` not found`,
    });
  }
  assert.equal(await pelko.run(() => window.__e2eInjected ?? false), false);
});

test("messages that do not come from the page's own interface are refused", async (t) => {
  const pelko = await startPelko(t);
  const answers = await pelko.run(async () => {
    const handler = window.webkit.messageHandlers.pelko;
    return [
      await handler.postMessage("not json"),
      await handler.postMessage(JSON.stringify({ t: "forged", cmd: "get_power_status", args: {} })),
      await handler.postMessage(42),
    ];
  });
  assert.deepEqual(answers, [
    "0malformed IPC message",
    "0IPC call refused: the caller is not the application page",
    "0malformed IPC message",
  ]);
  // The program is still there and answers.
  assert.equal(typeof (await pelko.invoke("get_power_status")).is_battery, "boolean");
});

/**
 * Posts raw call texts with the page's own token, as a page script that
 * bypasses the shim could; each body is the JSON after the token's member.
 * Answers the raw replies ("1" + result or "0" + rejection).
 */
function postRawCalls(pelko, bodies) {
  return pelko.run(async (bodies) => {
    const handler = window.webkit.messageHandlers.pelko;
    const post = handler.postMessage.bind(handler);
    let token;
    handler.postMessage = (message) => {
      token = JSON.parse(message).t;
      return post(message);
    };
    try {
      await window.__PELKO__.core.invoke("get_power_status", {});
    } finally {
      delete handler.postMessage;
    }
    const answers = [];
    for (const body of bodies) {
      const text = body.replaceAll("DEEP", "[".repeat(100_000) + "]".repeat(100_000));
      answers.push(await post(`{"t":${JSON.stringify(token)},${text}}`));
    }
    return answers;
  }, bodies);
}

test("hostile call texts are rejected and the program lives on", async (t) => {
  const pelko = await startPelko(t);
  const answers = await postRawCalls(pelko, [
    // 100,000 levels: nothing walks such a tree, it is refused while parsed.
    '"cmd":"set_hit_regions","args":{"windowLabel":"main","regions":DEEP}',
    '"cmd":"get_power_status","args":{"x":DEEP}',
    // A key given twice is refused, naming it, never merged.
    '"cmd":"push_notification","args":{"notif":{"id":"first","title":"T","text":"x",' +
      '"priority":"urgent","timestamp":5,"id":"second"}}',
    '"cmd":"set_app_mode","args":{"mode":"free","mode":"island"}',
    '"cmd":"get_power_status","cmd":"get_work_area","args":{}',
  ]);
  assert.deepEqual(answers, [
    "0malformed IPC message",
    "0malformed IPC message",
    "0invalid args `notif` for command `push_notification`: duplicate field `id`",
    "0invalid args `mode` for command `set_app_mode`: duplicate field `mode`",
    "0malformed IPC message",
  ]);
  // Nothing of the refused calls happened, and the program still answers.
  assert.equal(await pelko.invoke("pop_notification"), null);
  assert.equal(typeof (await pelko.invoke("get_power_status")).is_battery, "boolean");
});

test("arguments and answers cross the bridge intact", async (t) => {
  const pelko = await startPelko(t);
  for (const label of AWKWARD) {
    assert.equal(
      await pelko.invoke("set_hit_regions", {
        windowLabel: label,
        regions: [],
      }),
      null,
    );
  }
  // A structured answer: the sandbox's one screen.
  const monitors = await pelko.invoke("get_available_monitors");
  assert.equal(monitors.length, 1);
  assert.deepEqual(
    {
      x: monitors[0].x,
      y: monitors[0].y,
      width: monitors[0].width,
      height: monitors[0].height,
    },
    { x: 0, y: 0, width: 1920, height: 1080 },
  );
  // Arguments that do not decode are rejected with the decoder's text.
  for (const [args, text] of [
    [
      { windowLabel: 7, regions: [] },
      "invalid args `windowLabel` for command `set_hit_regions`: invalid type: integer `7`, expected a string",
    ],
    [{ regions: [] }, "command `set_hit_regions` missing required key `windowLabel`"],
    [
      { windowLabel: "main", regions: [[1, 2, 3]] },
      "invalid args `regions` for command `set_hit_regions`: invalid length 3, expected struct HitRect with 4 elements",
    ],
  ]) {
    await assert.rejects(pelko.invoke("set_hit_regions", args), { message: text });
  }
  assert.equal(await pelko.run(() => window.__e2eInjected ?? false), false);
});

test("an event's payload reaches the page intact", async (t) => {
  const pelko = await startPelko(t);
  const missing = await pelko.invoke("emit_bus_event", { event: "e2e-presence", payload: "" }).then(
    () => false,
    (error) => /not found/.test(error.message),
  );
  if (missing) return t.skip("this build has no emit_bus_event");

  const events = await pelko.listen("e2e-probe");
  for (const payload of AWKWARD) {
    await pelko.invoke("emit_bus_event", { event: "e2e-probe", payload });
  }
  for (const payload of AWKWARD) assert.equal(await events.next(), payload);
  assert.equal(await pelko.run(() => window.__e2eInjected ?? false), false);
});
