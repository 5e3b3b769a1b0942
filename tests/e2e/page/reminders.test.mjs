// Reminders from the page: created, listed and deleted through the store, and
// a due one fires back to the page.
import assert from "node:assert/strict";
import { test } from "node:test";
import { startPelko } from "./lib/pelko.mjs";

test("a reminder is created, listed, fires once and can be deleted", async (t) => {
  const pelko = await startPelko(t);
  const triggered = await pelko.listen("reminder:triggered");
  const now = Math.floor(Date.now() / 1000);

  const due = await pelko.invoke("db_create_reminder", { text: "Stretch 🧘", dueAt: now - 1 });
  const later = await pelko.invoke("db_create_reminder", { text: "Later", dueAt: now + 3600 });
  // Key order as the page sees it (the driver's own transfer does not keep it).
  const keys = await pelko.run(async () =>
    Object.keys(await window.__PELKO__.core.invoke("db_list_reminders", {}).then((l) => l[0])),
  );
  assert.deepEqual(keys, ["id", "text", "due_time", "status", "created_at"]);
  assert.equal(due.status, "pending");

  const listed = await pelko.invoke("db_list_reminders");
  assert.deepEqual(
    listed.map((r) => r.text),
    ["Stretch 🧘", "Later"],
  );

  // The checker looks every 3 s; the event carries the entry as it was read.
  const fired = await triggered.next();
  assert.equal(fired.id, due.id);
  assert.equal(fired.status, "pending");
  const after = await pelko.invoke("db_list_reminders");
  assert.equal(after.find((r) => r.id === due.id).status, "triggered");

  assert.equal(await pelko.invoke("db_delete_reminder", { id: later.id }), null);
  assert.equal(await pelko.invoke("db_delete_reminder", { id: 987654 }), null);
  assert.deepEqual(
    (await pelko.invoke("db_list_reminders")).map((r) => r.id),
    [due.id],
  );
  await assert.rejects(pelko.invoke("db_create_reminder", { text: "x", dueAt: 1.5 }), {
    message: /invalid args `dueAt` for command `db_create_reminder`/,
  });
});
