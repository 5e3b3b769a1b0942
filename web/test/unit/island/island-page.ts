import { afterEach, beforeEach, vi } from "vitest";
import { AppMain } from "../../../src/app/app-main";
import { createPageServices, type PageServices } from "../../../src/app/page-services";
import type { BusEventName } from "../../../src/bus/bus-events";
import type { MediaState } from "../../../src/bridge/records";
import type { Lifecycle } from "../../../src/lifecycle/feature";
import { SettingsStore } from "../../../src/settings/settings";
import { manualFrames } from "../app/manual-frames";
import { installFakeHost } from "../fake-host";

/**
 * Whole pages on hand-stepped frames for the tests of the calling file:
 * `boot` builds and starts one (on whatever host the test installed, or
 * none), `bootOnHost` first installs a fake host whose commands answer from
 * `answers`. Everything started is taken down after each test.
 */
export function useIslandPage() {
  let started: Lifecycle[] = [];
  let frames = manualFrames();

  beforeEach(() => {
    localStorage.clear();
    document.body.className = "";
    document.body.innerHTML =
      '<div id="island-viewport" class="island-viewport"></div><div id="free-viewport"></div>';
    frames = manualFrames();
    // jsdom draws on no canvas: the particles run without a drawing context.
    vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(null);
  });

  afterEach(() => {
    for (const lifecycle of started.reverse()) lifecycle.dispose();
    started = [];
    vi.useRealTimers();
    vi.restoreAllMocks();
    delete window.__PELKO__;
    delete window.pelko;
  });

  function boot(prepare?: (services: PageServices) => void) {
    const settings = new SettingsStore(localStorage);
    const services = createPageServices({ win: window, settings });
    services.start();
    started.push(services);
    prepare?.(services);
    const app = new AppMain(services, { win: window, frames: frames.source, settings });
    app.start();
    started.push(app);
    const island = app.islandController;
    const content = island.content;
    const bus = services.eventBus;
    /** Every emission of the named bus events, in order. */
    const heard: [string, unknown][] = [];
    const watch = (...names: BusEventName[]) =>
      names.forEach((name) => bus.on(name, (payload) => heard.push([name, payload])));
    const activeSlots = () =>
      [...content.container.querySelectorAll(".island-slot.active")].map((el) =>
        [...el.classList].find((c) => c.startsWith("slot-")),
      );
    const text = (id: string) => document.getElementById(id)?.textContent ?? null;
    const el = (id: string) => document.getElementById(id) as HTMLElement;
    return { app, services, island, content, bus, frames, heard, watch, activeSlots, text, el };
  }

  function bootOnHost(
    answers: Record<string, unknown> = {},
    prepare?: (services: PageServices) => void,
  ) {
    const host = installFakeHost(answers);
    return { ...boot(prepare), host };
  }

  return { boot, bootOnHost };
}

/** Lets the back-end subscriptions and answers, which complete asynchronously, take effect. */
export async function settle() {
  for (let i = 0; i < 8; i += 1) await Promise.resolve();
}

/** A media state with nothing known, playing or not, and `fields` over it. */
export function mediaState(fields: Partial<MediaState> = {}): MediaState {
  return {
    is_playing: false,
    title: "",
    artist: "",
    album: "",
    thumbnail_base64: null,
    position_ms: 0,
    duration_ms: 0,
    has_session: true,
    ...fields,
  };
}
