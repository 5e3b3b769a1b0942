import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { AppMain } from "../../../src/app/app-main";
import { computeGroundY } from "../../../src/app/ground";
import type { PaintMessage, RenderingPath } from "../../../src/bridge/host-paint";
import { createPageServices, type PageServices } from "../../../src/app/page-services";
import type { Lifecycle } from "../../../src/lifecycle/feature";
import { SettingsStore } from "../../../src/settings/settings";
import { installFakeHost as installHost } from "../fake-host";
import { manualFrames } from "./manual-frames";

let frames: ReturnType<typeof manualFrames>;

function freshPage() {
  document.body.className = "";
  document.body.innerHTML =
    '<div id="island-viewport" class="island-viewport"></div><div id="free-viewport"></div>';
  document.documentElement.removeAttribute("style");
  frames = manualFrames();
}

/** Everything a test started, taken down after it. */
let started: Lifecycle[] = [];

function buildServices() {
  return createPageServices({ win: window, settings: new SettingsStore(localStorage) });
}

function buildApp(services: PageServices) {
  return new AppMain(services, {
    win: window,
    frames: frames.source,
    settings: new SettingsStore(localStorage),
  });
}

/** Steps frames until the pet that hopped out has landed and stands free. */
function untilFree(app: AppMain) {
  for (let i = 0; i < 400 && app.petLocation === "leaving"; i++) frames.step(16);
  expect(app.petLocation).toBe("free");
}

function start<T extends Lifecycle>(lifecycle: T): T {
  lifecycle.start();
  started.push(lifecycle);
  return lifecycle;
}

/** Fresh services over the page's storage, started as the page starts them. */
function startedServices() {
  return start(buildServices());
}

function boot(services: PageServices = startedServices()) {
  return start(buildApp(services));
}

beforeEach(() => {
  localStorage.clear();
  freshPage();
});

afterEach(() => {
  for (const lifecycle of started.reverse()) lifecycle.dispose();
  started = [];
  delete window.__PELKO__;
  delete window.pelko;
});

describe("page start-up", () => {
  it("colours the pet from the stored skin before the pets are built", () => {
    localStorage.setItem("pelko_selected_skin", "sakura-pink");
    startedServices();
    expect(document.documentElement.style.getPropertyValue("--pet-body")).toBe("#FBCFE8");
  });

  it("a bus event sent while the services load never reaches the application object", () => {
    const services = startedServices();
    services.eventBus.emit("pet:action", { type: "state", payload: "sleep" });
    const app = boot(services);
    expect(app.islandAnimController.getStateName()).toBe("idle");
    services.eventBus.emit("pet:action", { type: "state", payload: "sleep" });
    expect(app.islandAnimController.getStateName()).toBe("sleep");
  });

  it("puts the pill pet in the island and the hidden free pet on the desktop layer", () => {
    const app = boot();
    const pill = document.querySelector("#island-viewport .pelko-island");
    expect(pill?.contains(app.islandPetRenderer.container)).toBe(true);
    expect(app.freePetRenderer.container.parentElement?.id).toBe("free-viewport");
    expect(app.freePetRenderer.container.style.display).toBe("none");
    expect(window.pelko?.island.getState()).toBe("idle");
    expect(window.pelko?.pet.getLocation()).toBe("inIsland");
  });
});

describe("ground line", () => {
  it.each([
    [864, 1040, 1.25, 672],
    [200, 1040, 1.25, 100],
    [864, 1040, 0, 704],
    [864, undefined, undefined, 704],
    [150, undefined, undefined, 100],
  ])("page %i high, work area %s at scale %s: %i", (page, height, scale, expected) => {
    expect(computeGroundY(page, height, scale)).toBe(expected);
  });
});

describe("screen changes", () => {
  function setViewport(width: number, height: number) {
    Object.defineProperty(window, "innerWidth", { configurable: true, value: width });
    Object.defineProperty(window, "innerHeight", { configurable: true, value: height });
  }
  afterEach(() => setViewport(1024, 768));

  it("the free pet keeps to the new screen's work area, and the window list is asked for again", async () => {
    setViewport(1920, 1080);
    const answers: Record<string, unknown> = {
      get_work_area: { x: 0, y: 0, width: 1920, height: 1040, scale_factor: 1.0 },
      get_walkable_windows: [],
    };
    const host = installHost(answers);
    const app = boot();
    await vi.waitFor(() => expect(app.roamingPet.physics.groundY).toBe(880));
    host.push("request-mode", "free");
    untilFree(app);
    app.roamingPet.physics.x = 1700;

    // The monitor goes to 1366 x 768 with a 28 px bar; the page hears the
    // change before its own size has followed.
    answers.get_work_area = { x: 0, y: 0, width: 1366, height: 740, scale_factor: 1.0 };
    host.push("screen-changed", null);
    await vi.waitFor(() =>
      expect(host.invoke.mock.calls.map(([cmd]) => cmd)).toContain("get_walkable_windows"),
    );
    setViewport(1366, 768);
    window.dispatchEvent(new Event("resize"));
    await vi.waitFor(() => expect(app.roamingPet.physics.groundY).toBe(580));
    frames.step(16);
    expect(app.roamingPet.physics.y).toBe(580);
    expect(app.roamingPet.physics.x).toBeLessThanOrEqual(1366 - 160);
  });
});

describe("pet state requests", () => {
  it("go to the pet that is shown, and malformed ones change nothing", () => {
    const app = boot();
    const bus = app.services.eventBus;
    bus.emit("pet:action", { type: "state", payload: "think" });
    expect(app.islandAnimController.getStateName()).toBe("think");

    window.pelko?.app.setMode("free");
    bus.emit("pet:action", { type: "state", payload: "dance" });
    expect(app.freeAnimController.getStateName()).toBe("dance");
    expect(window.pelko?.pet.getState()).toBe("dance");

    for (const bad of [{ type: "state", payload: 3 }, { type: "mood", payload: "sleep" }, null]) {
      bus.emit("pet:action", bad as never);
    }
    expect(app.freeAnimController.getStateName()).toBe("dance");
    expect(app.islandAnimController.getStateName()).not.toBe("sleep");
  });

  it("the island's setContent switches the island and its pet", () => {
    const app = boot();
    window.pelko?.island.setContent("timer");
    expect(window.pelko?.island.getState()).toBe("timer");
    expect(app.islandAnimController.getStateName()).toBe("headphones-focus");
  });
});

describe("mode", () => {
  it("a toggle during the flight back changes nothing; the flight ends in the island", () => {
    const host = installHost();
    const app = boot();
    window.pelko?.app.setMode("free");
    expect(host.invoke).toHaveBeenCalledWith("set_app_mode", { mode: "free" });
    app.toggleMode();
    expect(app.petLocation).toBe("leaving");
    untilFree(app);
    app.toggleMode();
    expect(app.petLocation).toBe("entering");
    app.toggleMode();
    expect(app.petLocation).toBe("entering");
    for (let i = 0; i < 20; i++) frames.step(20);
    expect(app.petLocation).toBe("inIsland");
    expect(app.currentMode).toBe("island");
    expect(app.freePetRenderer.container.style.display).toBe("none");
    expect(host.invoke).toHaveBeenLastCalledWith("set_app_mode", { mode: "island" });
  });

  it("a calm pet is drawn at 30 frames a second; a moving pill, hop out and flight back at the refresh", () => {
    installHost();
    const app = boot();
    for (let i = 0; i < 100; i++) frames.step(20);
    expect(frames.paces.get("calm-pet")).toBe(30);
    app.islandController.setState("expanded");
    frames.step(20);
    expect(frames.paces.has("calm-pet")).toBe(false);
    window.pelko?.app.setMode("free");
    frames.step(20);
    expect(frames.paces.has("calm-pet")).toBe(false);
    untilFree(app);
    frames.step(20);
    expect(frames.paces.get("calm-pet")).toBe(30);
    app.toggleMode();
    frames.step(20);
    expect(frames.paces.has("calm-pet")).toBe(false);
  });

  it("follows the back end's mode events", async () => {
    const host = installHost();
    const app = boot();
    await Promise.resolve();
    host.push("request-mode", "free");
    untilFree(app);
    host.push("hotkey-triggered", "toggle-mode");
    expect(app.petLocation).toBe("entering");
  });
});

describe("window ignore list", () => {
  it.each([
    ["  Foo.EXE ,, bar ", ["foo.exe", "bar"]],
    [" , ,", []],
    ["", undefined],
    [null, undefined],
  ])("stored %j sends %j", (stored, expected) => {
    if (stored !== null) localStorage.setItem("pelko_window_ignore_list", stored);
    const host = installHost();
    boot();
    const sent = host.invoke.mock.calls.filter(([cmd]) => cmd === "set_window_ignore_list");
    expect(sent.map(([, args]) => (args as { list: string[] }).list)).toEqual(
      expected === undefined ? [] : [expected],
    );
  });
});

describe("full-screen auto-hide", () => {
  it("hides both layers only while auto-hide is on and a full-screen app is in front", async () => {
    localStorage.setItem("pelko_fullscreen_autohide", "off");
    const host = installHost();
    const app = boot();
    await Promise.resolve();
    const hidden = () => document.body.classList.contains("fullscreen-hidden");

    // The host withdraws the window on the same rule, as soon as it notices full screen.
    const toldHost = () =>
      host.invoke.mock.calls
        .filter(([cmd]) => cmd === "set_fullscreen_autohide")
        .map(([, args]) => (args as { enabled: boolean }).enabled);
    expect(toldHost()).toEqual([false]);

    host.push("fullscreen-changed", true);
    expect(hidden()).toBe(false);
    app.services.eventBus.emit("settings:fullscreen-autohide-changed", true);
    expect(hidden()).toBe(true);
    expect(toldHost()).toEqual([false, true]);
    host.push("fullscreen-changed", false);
    expect(hidden()).toBe(false);
  });
});

describe("building, starting and taking down", () => {
  const BACK_END_EVENTS = [
    "mode-changed",
    "request-mode",
    "hotkey-triggered",
    "pet-say",
    "fullscreen-changed",
  ];

  it("building the services and the application object has no effect until they start", () => {
    localStorage.setItem("pelko_selected_skin", "sakura-pink");
    localStorage.setItem("pelko_window_ignore_list", "foo");
    const host = installHost();
    const reads = vi.spyOn(Storage.prototype, "getItem");
    const services = buildServices();
    const app = buildApp(services);

    expect(reads).not.toHaveBeenCalled();
    expect(host.invoke).not.toHaveBeenCalled();
    expect(BACK_END_EVENTS.map(host.listening)).toEqual([0, 0, 0, 0, 0]);
    expect(document.documentElement.getAttribute("style")).toBeNull();
    expect(document.getElementById("island-viewport")?.childElementCount).toBe(0);
    expect(window.pelko).toBeUndefined();
    expect(frames.pending()).toBe(0);
    services.eventBus.emit("island:request-state", "timer");
    expect(app.islandController.getState()).toBe("idle");

    start(services);
    start(app);
    expect(document.documentElement.style.getPropertyValue("--pet-body")).toBe("#FBCFE8");
    expect(host.invoke).toHaveBeenCalledWith("set_window_ignore_list", { list: ["foo"] });
    // The island and the developer panel answer their own hot keys beside the application object's.
    expect(BACK_END_EVENTS.map(host.listening)).toEqual([1, 1, 3, 1, 1]);
    expect(window.pelko).toBeDefined();
    services.eventBus.emit("island:request-state", "timer");
    expect(app.islandController.getState()).toBe("timer");
    reads.mockRestore();
  });

  it("taking the page down removes every subscription, element and frame, and a fresh one works", async () => {
    const host = installHost();
    const services = startedServices();
    const app = boot(services);
    window.pelko?.app.setMode("free");
    frames.step();
    expect(frames.pending()).toBeGreaterThan(0);

    // Taken down before the host answered the registrations: each unlistens once it does.
    app.dispose();
    services.dispose();
    await vi.waitFor(() => expect(BACK_END_EVENTS.map(host.listening)).toEqual([0, 0, 0, 0, 0]));
    expect(window.pelko).toBeUndefined();
    expect(document.getElementById("island-viewport")?.childElementCount).toBe(0);
    expect(document.getElementById("free-viewport")?.childElementCount).toBe(0);
    frames.step();
    expect(frames.pending()).toBe(0);
    const sent = host.invoke.mock.calls.length;
    window.dispatchEvent(new Event("resize"));
    services.eventBus.emit("pet:action", { type: "state", payload: "sleep" });
    expect(host.invoke.mock.calls.length).toBe(sent);
    expect(app.freeAnimController.getStateName()).not.toBe("sleep");

    const fresh = boot();
    await vi.waitFor(() => expect(host.listening("request-mode")).toBe(1));
    host.push("request-mode", "free");
    untilFree(fresh);
    host.push("hotkey-triggered", "toggle-mode");
    expect(fresh.petLocation).toBe("entering");
    expect(app.petLocation).toBe("leaving");
  });
});

describe("painting for the host", () => {
  afterEach(() => vi.restoreAllMocks());

  /** A page told to paint `rendering`; what it tells the host, by kind. */
  function bootPainting(rendering: RenderingPath) {
    const sent: PaintMessage[] = [];
    const app = start(
      new AppMain(startedServices(), {
        win: window,
        frames: frames.source,
        settings: new SettingsStore(localStorage),
        screen: { rendering, paint: (message) => sent.push(message) },
      }),
    );
    const told = (kind: string) => sent.filter((message) => kind in message);
    return { app, sent, told };
  }

  it.each(["software", "composited"] as const)(
    "%s: the shapes, the pill's shadow and the pet's flight are told only on the software path",
    async (rendering) => {
      vi.spyOn(Element.prototype, "getBoundingClientRect").mockReturnValue({
        left: 10,
        top: 10,
        width: 100,
        height: 40,
      } as DOMRect);
      installHost();
      const { app, sent, told } = bootPainting(rendering);
      frames.step(16);
      window.pelko?.app.setMode("free");
      frames.step(16);
      await Promise.resolve();
      const whileLeaving = told("moving");
      untilFree(app);
      for (let i = 0; i < 5; i += 1) frames.step(16);
      await Promise.resolve();
      if (rendering === "composited") {
        expect(sent).toEqual([]);
        return;
      }
      expect(told("shapes").length).toBeGreaterThan(0);
      expect(told("shadows")[0]).toMatchObject({ shadows: expect.arrayContaining([38]) });
      expect(whileLeaving).toEqual([{ moving: true }]);
      expect(told("moving")).toEqual([{ moving: true }, { moving: false }]);
    },
  );
});
