import { describe, expect, it, vi } from "vitest";
import { downloadRateText, powerBadgeText } from "../../../src/island/views/readout-texts";
import { settle } from "../page-harness";
import { mediaState, useIslandPage } from "./island-page";

const boot = useIslandPage();

/** The read-out items on the activity stack, by id. */
function shownItems(services: ReturnType<typeof boot>["services"]) {
  return services.activityManager
    .getStack()
    .map((i) => i.id)
    .filter((id) => id !== "base_idle");
}

describe("quiet mode and the read-outs", () => {
  const ON_AT_10 = new Date(2026, 2, 3, 10, 0, 5);
  const READOUTS = [
    ["device", true],
    ["network change", true],
    ["greeting", true],
    ["hourly chime", true],
    ["water reminder", true],
    ["volume", false],
    ["brightness", false],
    ["lock key", false],
    ["colour", false],
    ["daily tip", false],
  ] as const;
  it.each(
    READOUTS.flatMap(([name, quietHides]) =>
      [true, false].map((quiet) => ({ name, quietHides, quiet })),
    ),
  )("$name with quiet mode $quiet", async ({ name, quietHides, quiet }) => {
    vi.useFakeTimers();
    vi.setSystemTime(ON_AT_10);
    const status = { network_connected: true, network_down_kbps: 0 };
    const page = boot({ get_system_status_info: status, pick_cursor_color: "#A1B2C3" }, (s) => {
      s.wellnessManager.setHourlyChime(name === "hourly chime");
      s.wellnessManager.setWaterInterval(name === "water reminder" ? 1 : 0);
    });
    const { services, content, host } = page;
    services.moodManager.setQuietMode(quiet);
    if (name !== "greeting") {
      // Past the greeting, whose read-out would stand for the one under test.
      await vi.advanceTimersByTimeAsync(2000);
      services.activityManager.removeByType("status_hud");
    }
    switch (name) {
      case "device":
        host.push("device-event", { kind: "connected", name: "x", category: "usb" });
        break;
      case "network change":
        status.network_connected = false;
        await vi.advanceTimersByTimeAsync(5000);
        break;
      case "greeting":
        await vi.advanceTimersByTimeAsync(1700);
        break;
      case "hourly chime":
        vi.setSystemTime(new Date(2026, 2, 3, 11, 0, 0));
        await vi.advanceTimersByTimeAsync(30_000);
        break;
      case "water reminder":
        await vi.advanceTimersByTimeAsync(60_000);
        break;
      case "volume":
        host.push("volume-changed", { percent: 30, muted: false });
        break;
      case "brightness":
        host.push("brightness-changed", { percent: 30 });
        break;
      case "lock key":
        host.push("lock-key-changed", { key: "CAPS", enabled: true });
        break;
      case "colour":
        await content.readouts.triggerColorPicker();
        break;
      case "daily tip":
        content.readouts.showRandomDailyTip();
        break;
    }
    expect(shownItems(services).length > 0).toBe(!(quiet && quietHides));
  });
});

describe("wellness run", () => {
  it("chimes once in the hour's minute, and again the next day after a day held back", async () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 2, 3, 9, 59, 40));
    const { services, text } = boot({}, (s) => {
      s.wellnessManager.setHourlyChime(true);
      s.wellnessManager.setWaterInterval(0);
    });
    const chime = vi.spyOn(services.soundEngine, "playChime");
    await vi.advanceTimersByTimeAsync(30_000); // 10:00:10
    await vi.advanceTimersByTimeAsync(30_000); // 10:00:40
    expect(chime).toHaveBeenCalledTimes(1);
    expect(document.querySelector("#hud-body .hud-text-main")?.textContent).toBe("10:00 | Pelko");

    // Quiet for the rest of the day: no chime at 11:00 or later.
    services.moodManager.setQuietMode(true);
    vi.setSystemTime(new Date(2026, 2, 3, 10, 59, 50));
    await vi.advanceTimersByTimeAsync(30_000);
    services.moodManager.setQuietMode(false);
    vi.setSystemTime(new Date(2026, 2, 4, 9, 59, 50));
    await vi.advanceTimersByTimeAsync(30_000);
    expect(chime).toHaveBeenCalledTimes(2);
    expect(text("idle-clock")).toMatch(/^\d\d:\d\d$/);
  });

  it("the first water card comes one interval after start, not at once", async () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 2, 3, 14, 0, 0));
    const { services, content } = boot({}, (s) => s.wellnessManager.setWaterInterval(20));
    const water = () => shownItems(services).filter((id) => id.startsWith("water_"));
    await vi.advanceTimersByTimeAsync(60_000);
    expect(water()).toEqual([]);
    // The wall clock moves on 18 minutes at once; the wellness runs keep their
    // 30 s beat, so the page need not draw twenty minutes of frames.
    vi.setSystemTime(new Date(2026, 2, 3, 14, 19, 0));
    await vi.advanceTimersByTimeAsync(30_000);
    expect(water()).toEqual([]);
    await vi.advanceTimersByTimeAsync(30_000);
    expect(water()).toEqual([`water_${new Date(2026, 2, 3, 14, 20, 0).getTime()}`]);
    expect(services.activityManager.getCurrent()?.islandState).toBe("notification-actions");
    expect(content.getCurrentNotification()).toEqual({
      appName: "Pelko",
      title: "Water & Eye Break",
      text: "Take a sip of water and rest your eyes for 20 seconds.",
      actions: [{ id: "wellness_drank", label: "+1 Glass (+5 XP)", primary: true }],
    });
  });

  it("at 23:30 with the island idle and no music, the pet is sent to sleep on every run", async () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 2, 3, 23, 30, 0));
    const { heard, watch, content } = boot();
    watch("pet:action");
    // The night greeting sends the pet to sleep too; only the wellness runs count here.
    await vi.advanceTimersByTimeAsync(3000);
    heard.length = 0;
    await vi.advanceTimersByTimeAsync(60_000);
    const sleeps = heard.filter(([, p]) => (p as { payload: string }).payload === "sleep");
    expect(sleeps).toHaveLength(2);
    content.music.updateMusicUi(mediaState({ is_playing: true, title: "A" }));
    heard.length = 0;
    await vi.advanceTimersByTimeAsync(30_000);
    expect(heard.filter(([, p]) => (p as { payload: string }).payload === "sleep")).toEqual([]);
  });
});

describe("network and power badges", () => {
  it.each([
    [1536, "1.5 MB/s"],
    [1024, "1.0 MB/s"],
    [1023.6, "1024 KB/s"],
    [12.4, "12 KB/s"],
    [undefined, "0 KB/s"],
  ])("download rate %s reads %s", (kbps, expected) => {
    expect(downloadRateText(kbps)).toBe(expected);
  });

  it.each([
    [{ is_battery: true, battery_percent: 31, is_charging: false }, null],
    [{ is_battery: true, battery_percent: 30, is_charging: false }, "30%"],
    [{ is_battery: true, battery_percent: 5, is_charging: true }, "5%"],
    [{ is_battery: false, battery_percent: 10, is_charging: false }, null],
    [null, null],
  ])("power %j shows %s", (status, expected) => {
    expect(powerBadgeText(status)).toBe(expected);
  });

  it("the first network answer is silent; a change shows; the rate shows only when enabled", async () => {
    vi.useFakeTimers();
    localStorage.setItem("pelko_net_speed_pill", "on");
    const status = { network_connected: true, network_down_kbps: 1536 };
    const { services, el } = boot({
      get_system_status_info: status,
      get_power_status: { is_battery: true, battery_percent: 30, is_charging: false },
    });
    await settle();
    expect(shownItems(services)).toEqual([]);
    expect([el("idle-net-badge").textContent, el("idle-net-badge").style.display]).toEqual([
      "1.5 MB/s",
      "inline-flex",
    ]);
    expect(el("idle-power-badge").textContent).toBe("30%");
    status.network_connected = false;
    await vi.advanceTimersByTimeAsync(5000);
    expect(shownItems(services)).toEqual(["status_hud_live"]);
    expect(document.querySelector("#hud-body")?.textContent).toContain("Internet disconnected");
    expect(el("idle-net-badge").style.display).toBe("none");
  });
});

describe("read-outs", () => {
  it.each([
    [{ percent: 140, muted: false }, "100%", "100%", false],
    [{ percent: -3, muted: false }, "0%", "0%", false],
    [{ percent: 60, muted: true }, "Muted", "0%", true],
  ])("volume %j reads %s", (state, label, width, muted) => {
    const { host, el, services } = boot();
    host.push("volume-changed", state);
    expect(el("volume-percent-text").textContent).toBe(label);
    expect(el("volume-bar-fill").style.width).toBe(width);
    expect(el("volume-bar-fill").classList.contains("muted")).toBe(muted);
    expect(services.activityManager.getCurrent()).toMatchObject({
      id: "volume_hud_live",
      islandState: "volume",
      petState: muted ? "alert" : "curious",
      autoDismissMs: 2100,
    });
  });

  it("the mute button sends the opposite of the last state and shows the answer", async () => {
    const { host, el } = boot({ set_system_volume: { percent: 40, muted: true } });
    host.push("volume-changed", { percent: 40, muted: false });
    el("btn-volume-mute-toggle").click();
    await settle();
    expect(host.invoke).toHaveBeenCalledWith("set_system_volume", { percent: 40, muted: true });
    expect(el("volume-percent-text").textContent).toBe("Muted");
  });

  it("a failing colour pick does nothing at all", async () => {
    const { services, content } = boot({ pick_cursor_color: new Error("no display") });
    const chirp = vi.spyOn(services.soundEngine, "playCuteChirp");
    const body = document.getElementById("hud-body")!.innerHTML;
    await content.readouts.triggerColorPicker();
    expect(chirp).not.toHaveBeenCalled();
    expect(shownItems(services)).toEqual([]);
    expect(document.getElementById("hud-body")!.innerHTML).toBe(body);
  });

  it("outside texts stay text: markup in a key name or a city is never parsed", () => {
    const { host, content, el } = boot();
    host.push("lock-key-changed", { key: '<img src="x">', enabled: true });
    expect(document.querySelector("#hud-body img")).toBeNull();
    expect(document.querySelector("#hud-body .hud-key-cap")?.textContent).toBe('<img src="x">');
    content.readouts.renderWeatherBadge({
      city: '<b onclick="x">Baku</b>',
      tempC: -2,
      condition: "snow",
      isDay: true,
      fetchedAt: 0,
    });
    const badge = el("idle-weather-badge");
    expect([badge.textContent, badge.title, badge.children.length]).toEqual([
      "-2°C",
      '<b onclick="x">Baku</b> | Snow',
      0,
    ]);
  });

  it("brightness clamps to 0..100 and the level badge reads the progress", () => {
    const { host, text } = boot();
    host.push("brightness-changed", { percent: 130 });
    expect(document.querySelector("#hud-body .volume-percent-text")?.textContent).toBe("100%");
    host.push("brightness-changed", { percent: -5 });
    expect(document.querySelector("#hud-body .volume-percent-text")?.textContent).toBe("0%");
    expect(text("pelko-level-badge")).toBe("Lvl 1 | 0 XP");
  });
});

describe("the island's ticks at rest", () => {
  it("write nothing while nothing they show changes: no layout, no repaint", async () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 2, 3, 9, 0, 5));
    const status = { network_connected: true, network_down_kbps: 0 };
    const { content, services } = boot({ get_system_status_info: status }, (s) =>
      s.wellnessManager.setWaterInterval(0),
    );
    // Past the greeting and its read-out.
    await vi.advanceTimersByTimeAsync(6000);
    services.activityManager.removeByType("status_hud");
    await vi.advanceTimersByTimeAsync(1000);
    const writes: string[] = [];
    const observer = new MutationObserver((records) => {
      for (const r of records) writes.push(`${r.type} ${(r.target as Element).id ?? ""}`);
    });
    observer.observe(content.container, {
      subtree: true,
      childList: true,
      characterData: true,
      attributes: true,
    });
    // The one-second tick, the clock, the network check, all within the minute.
    await vi.advanceTimersByTimeAsync(40_000);
    observer.disconnect();
    expect(writes).toEqual([]);
  });
});
