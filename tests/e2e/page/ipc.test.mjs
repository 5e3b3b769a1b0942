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
