import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { openPage, pastStartupGreeting, useBrowser } from "./harness.mjs";
import { decodePng, meanColor } from "./png.mjs";

const shared = useBrowser();

/** Host answers for the tab: two monitors (the second primary), start at log-in on. */
function answerSettingsCommands() {
  const monitor = (x, width, height, isPrimary) => ({
    name: null,
    x,
    y: 0,
    width,
    height,
    scale_factor: 1,
    is_primary: isPrimary,
  });
  Object.assign(window.__mockAnswers, {
    get_available_monitors: [monitor(0, 1920, 1080, false), monitor(1920, 2560, 1440, true)],
    move_to_monitor: null,
    get_autostart: true,
    set_autostart: false,
    set_typing_pulse_enabled: null,
  });
}

const callsOf = (page, cmd) =>
  page.evaluate((cmd) => window.__mockCalls.filter((c) => c.cmd === cmd).map((c) => c.args), cmd);

describe("the settings tab in a mock host", () => {
  it("sets up from the host and storage, and each change reaches its owner", async () => {
    const { page, errors } = await openPage(shared.browser.context, shared.server.url, {
      mockHost: true,
    });
    await page.addInitScript(answerSettingsCommands);
    await page.reload();
    await page.waitForFunction(() => window.pelko !== undefined);
    await pastStartupGreeting(page);
    await page.click(".pelko-island");
    await page.waitForFunction(() => window.pelko.island.getState() === "expanded");
    await page.click('.hub-tab-btn[data-tab="settings"]');
    assert.ok(await page.locator("#subview-settings").isVisible());

    // Filled from the host: the primary monitor chosen, the log-in box as the system says.
    const monitors = page.locator("#setting-monitor");
    assert.deepEqual(await monitors.locator("option").allTextContents(), [
      "Monitor 1 (1920x1080)",
      "Monitor 2 (2560x1440)",
    ]);
    assert.equal(await monitors.inputValue(), "1");
    assert.ok(await page.locator("#setting-autostart").isChecked());
    assert.deepEqual(await callsOf(page, "set_typing_pulse_enabled"), [{ enabled: true }]);

    // The interface language, switched from the tab, relabels the hub.
    await page.selectOption("#setting-language", "en");
    assert.equal(await page.locator("#tab-btn-settings").textContent(), "Settings");
    assert.equal(await page.locator("#lbl-setting-lang").textContent(), "Language");

    await page.fill("#setting-pet-name", "  Momo  ");
    await page.click("#btn-pet-name-save");
    assert.equal(await page.locator("#expanded-pet-name").textContent(), "Momo");
    assert.equal(await page.inputValue("#setting-pet-name"), "Momo");

    await page.click(".skin-swatch-card[data-skin-id]:not(.active) >> nth=1");
    const skin = await page.locator(".skin-swatch-card.active").getAttribute("data-skin-id");
    assert.equal(await page.evaluate(() => localStorage.getItem("pelko_selected_skin")), skin);

    // An unchecked box shows the dark hub inside its rim; a checked one is a blue square.
    const boxColour = async (id) => meanColor(decodePng(await page.locator(id).screenshot()));
    const [off, on] = [
      await boxColour("#setting-net-speed"),
      await boxColour("#setting-walk-windows"),
    ];
    assert.ok(off[0] + off[1] + off[2] < 3 * 100, `unchecked box drawn ${off}`);
    assert.ok(on[2] - on[0] > 80, `checked box drawn ${on}`);

    // A label toggles its own box.
    await page.click("#lbl-setting-netspeed");
    assert.ok(await page.locator("#setting-net-speed").isChecked());
    await page.click("#setting-autostart");
    await page.selectOption("#setting-monitor", "0");
    assert.deepEqual(await callsOf(page, "set_autostart"), [{ enable: false }]);
    assert.deepEqual(await callsOf(page, "move_to_monitor"), [{ monitorIndex: 0 }]);
    assert.equal(await page.evaluate(() => window.pelko.island.getState()), "expanded");

    // The tab fits the hub's width: nothing scrolls sideways.
    const [scrollWidth, clientWidth] = await page.evaluate(() => {
      const area = document.querySelector("#settings-scroll-area");
      return [area.scrollWidth, area.clientWidth];
    });
    assert.ok(scrollWidth <= clientWidth, `${scrollWidth} px wide in ${clientWidth} px`);

    // After a reload the controls show what was stored.
    await page.reload();
    await page.waitForFunction(() => window.pelko !== undefined);
    assert.ok(await page.locator("#setting-net-speed").isChecked());
    assert.equal(await page.inputValue("#setting-language"), "en");
    assert.equal(await page.inputValue("#setting-pet-name"), "Momo");
    assert.deepEqual(errors, []);
    await page.close();
  });
});
