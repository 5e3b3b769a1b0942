// The system status read-out from the page, on the sandbox's real /proc.
import assert from "node:assert/strict";
import { test } from "node:test";
import { startPelko } from "./lib/pelko.mjs";

const KEYS = [
  "battery_percent",
  "is_charging",
  "has_battery",
  "cpu_percent",
  "ram_percent",
  "ram_free_mb",
  "ram_total_mb",
  "disk_free_gb",
  "disk_total_gb",
  "network_connected",
  "network_down_kbps",
  "network_up_kbps",
];

const isPercent = (value) => Number.isInteger(value) && value >= 0 && value <= 100;
const isRate = (value) => Number.isFinite(value) && value >= 0;

// The keys as the page sees them: the trip back through WebDriver does not
// keep their order.
const keysInPage = (pelko) =>
  pelko.run(async () => Object.keys(await window.__PELKO__.core.invoke("get_system_status_info")));

test("get_system_status_info answers the twelve keys in order with sane values", async (t) => {
  const pelko = await startPelko(t);
  assert.deepEqual(await keysInPage(pelko), KEYS);

  // Far enough apart for the load and the rates to be measured.
  await new Promise((resolve) => setTimeout(resolve, 300));
  const status = await pelko.invoke("get_system_status_info");
  assert.ok(isPercent(status.cpu_percent), `cpu_percent ${status.cpu_percent}`);
  assert.ok(isPercent(status.ram_percent), `ram_percent ${status.ram_percent}`);
  assert.ok(status.ram_total_mb > 0 && status.ram_free_mb <= status.ram_total_mb);
  assert.ok(status.disk_total_gb > 0 && status.disk_free_gb <= status.disk_total_gb);
  assert.equal(typeof status.network_connected, "boolean");
  assert.ok(isRate(status.network_down_kbps) && isRate(status.network_up_kbps));
  assert.equal(typeof status.has_battery, "boolean");
  if (status.has_battery) {
    assert.ok(isPercent(status.battery_percent));
    assert.equal(typeof status.is_charging, "boolean");
  } else {
    assert.equal(status.battery_percent, null);
    assert.equal(status.is_charging, null);
  }
});
