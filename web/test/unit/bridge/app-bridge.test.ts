import { afterEach, describe, expect, it, vi } from "vitest";
import { AppBridge } from "../../../src/bridge/app-bridge";
import { installFakeHost as installHost } from "../fake-host";

afterEach(() => {
  delete window.__PELKO__;
  delete window.__PELKO_INTERNALS__;
  vi.restoreAllMocks();
});

describe("AppBridge without the native host", () => {
  const bridge = () => new AppBridge(window);

  it.each([
    [
      "getWorkArea",
      (b: AppBridge) => b.getWorkArea(),
      {
        x: 0,
        y: 0,
        width: window.innerWidth,
        height: window.innerHeight,
        scale_factor: window.devicePixelRatio || 1,
      },
    ],
    [
      "getPowerStatus",
      (b: AppBridge) => b.getPowerStatus(),
      { is_battery: false, battery_percent: 100, is_charging: true },
    ],
    ["listReminders", (b: AppBridge) => b.listReminders(), []],
    ["getWalkableWindows", (b: AppBridge) => b.getWalkableWindows(), []],
    ["getAvailableMonitors", (b: AppBridge) => b.getAvailableMonitors(), []],
    ["mediaGetState", (b: AppBridge) => b.mediaGetState(), null],
    ["mediaTogglePlayPause", (b: AppBridge) => b.mediaTogglePlayPause(), false],
    ["getAutostart", (b: AppBridge) => b.getAutostart(), false],
    ["setAutostart", (b: AppBridge) => b.setAutostart(true), false],
    ["purgeMemory", (b: AppBridge) => b.purgeMemory(), false],
    ["setSystemVolume", (b: AppBridge) => b.setSystemVolume(50), null],
    ["openShelfFile", (b: AppBridge) => b.openShelfFile("/tmp/a"), false],
    ["moveToMonitor", (b: AppBridge) => b.moveToMonitor(1), false],
    ["getCursorPos", (b: AppBridge) => b.getCursorPos(), null],
    ["createReminder", (b: AppBridge) => b.createReminder("x", 1), null],
    ["setHitRegions", (b: AppBridge) => b.setHitRegions("main", []), undefined],
  ])("%s answers its fallback", async (_name, call, expected) => {
    const b = bridge();
    expect(b.isNativeHost).toBe(false);
    await expect(call(b)).resolves.toEqual(expected);
  });

  it("invoke warns and answers null", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    await expect(bridge().invoke("focus_main_window")).resolves.toBeNull();
    expect(warn).toHaveBeenCalledWith(
      "[AppBridge] invoke focus_main_window error:",
      expect.anything(),
    );
  });

  it("setAppMode and openRegionCapture fall back to window events", async () => {
    const modes: unknown[] = [];
    const captures = vi.fn();
    window.addEventListener("pelko-mode-changed", (e) => modes.push((e as CustomEvent).detail));
    window.addEventListener("open-mock-region-capture", captures);
    await bridge().setAppMode("free");
    await bridge().openRegionCapture();
    expect(modes).toEqual(["free"]);
    expect(captures).toHaveBeenCalledTimes(1);
  });

  it("a broadcast reaches the page's own listener, which can stop", async () => {
    const b = bridge();
    const heard: unknown[] = [];
    const stop = b.listenToEvent("pet-say", (text) => heard.push(text));
    await b.broadcastEvent("pet-say", "hello");
    stop();
    await b.broadcastEvent("pet-say", "again");
    expect(heard).toEqual(["hello"]);
  });

  it("focusAppWindow passes the failure to its caller", async () => {
    await expect(bridge().focusAppWindow("editor")).rejects.toBeDefined();
  });
});

describe("AppBridge with the native host", () => {
  it("detects the host from either global", () => {
    window.__PELKO_INTERNALS__ = {};
    expect(new AppBridge(window).isNativeHost).toBe(true);
  });

  it("sends the command's exact keys", async () => {
    const { invoke } = installHost({ set_system_volume: { percent: 50, muted: false } });
    const b = new AppBridge(window);
    await expect(b.setSystemVolume(50)).resolves.toEqual({ percent: 50, muted: false });
    await b.setSystemVolume(20, true);
    await b.createReminder("tea", 1700000000);
    await b.setHitRegions("main", [{ x: 1, y: 2, width: 3, height: 4 }]);
    expect(invoke.mock.calls).toEqual([
      ["set_system_volume", { percent: 50, muted: null }],
      ["set_system_volume", { percent: 20, muted: true }],
      ["db_create_reminder", { text: "tea", dueAt: 1700000000 }],
      ["set_hit_regions", { windowLabel: "main", regions: [{ x: 1, y: 2, width: 3, height: 4 }] }],
    ]);
  });

  it("answers true or false for commands without a result, never null", async () => {
    installHost({ open_shelf_file: null, reveal_shelf_file: new Error("File no longer exists") });
    const b = new AppBridge(window);
    await expect(b.openShelfFile("/home/a.txt")).resolves.toBe(true);
    await expect(b.revealShelfFile("/home/gone.txt")).resolves.toBe(false);
  });

  it("reads a reminder answer that is not a list as an empty list", async () => {
    installHost({ db_list_reminders: { not: "a list" } });
    await expect(new AppBridge(window).listReminders()).resolves.toEqual([]);
  });

  it("hands a back-end event's payload to the listener", async () => {
    const { push } = installHost({});
    const heard: unknown[] = [];
    new AppBridge(window).listenToEvent("fullscreen-changed", (p) => heard.push(p));
    push("fullscreen-changed", true);
    expect(heard).toEqual([true]);
  });

  it("stopping before the host's registration completes unlistens once it does", async () => {
    const { host, push, listening } = installHost({});
    const listen = host.event.listen;
    let release!: () => void;
    const held = new Promise<void>((done) => (release = done));
    host.event.listen = async (name, cb) => {
      const stop = await listen(name, cb);
      await held;
      return stop;
    };
    const heard: unknown[] = [];
    const stop = new AppBridge(window).listenToEvent("pet-say", (p) => heard.push(p));
    await Promise.resolve();
    expect(listening("pet-say")).toBe(1);
    stop();
    // Registered on the host's side, not yet answered: nothing reaches the handler.
    push("pet-say", "early");
    release();
    await vi.waitFor(() => expect(listening("pet-say")).toBe(0));
    push("pet-say", "late");
    expect(heard).toEqual([]);
  });

  it("falls back to window events when the host refuses the registration", async () => {
    const { host } = installHost({});
    host.event.listen = async () => {
      throw new Error("refused");
    };
    const b = new AppBridge(window);
    const heard: unknown[] = [];
    const stop = b.listenToEvent("pet-say", (p) => heard.push(p));
    await vi.waitFor(() => {
      window.dispatchEvent(new CustomEvent("pelko-event:pet-say", { detail: "hi" }));
      expect(heard).toEqual(["hi"]);
    });
    stop();
    window.dispatchEvent(new CustomEvent("pelko-event:pet-say", { detail: "gone" }));
    expect(heard).toEqual(["hi"]);
  });

  it("focusAppWindow rejects with the host's text", async () => {
    installHost({ focus_app_window: new Error("Couldn't open editor") });
    await expect(new AppBridge(window).focusAppWindow("editor")).rejects.toBe(
      "Couldn't open editor",
    );
  });
});
