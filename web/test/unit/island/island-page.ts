import { afterEach, beforeEach, vi } from "vitest";
import { AppMain } from "../../../src/app/app-main";
import { createPageServices, type PageServices } from "../../../src/app/page-services";
import type { BusEventName } from "../../../src/bus/bus-events";
import type { Lifecycle } from "../../../src/lifecycle/feature";
import { SettingsStore } from "../../../src/settings/settings";
import { manualFrames } from "../app/manual-frames";
import { installFakeHost } from "../fake-host";

/**
 * A whole page on a fake host and hand-stepped frames, taken down after each
 * test of the calling file. `answers` are the host's command answers.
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

  return function boot(
    answers: Record<string, unknown> = {},
    prepare?: (services: PageServices) => void,
  ) {
    localStorage.setItem("pelko_ui_language", "en");
    const host = installFakeHost(answers);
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
    const heard: [string, unknown][] = [];
    const watch = (...names: BusEventName[]) =>
      names.forEach((name) => services.eventBus.on(name, (payload) => heard.push([name, payload])));
    const text = (id: string) => document.getElementById(id)?.textContent ?? null;
    const el = (id: string) => document.getElementById(id) as HTMLElement;
    return { app, services, island, content, host, frames, heard, watch, text, el };
  };
}

/** Lets the host's answers, which arrive asynchronously, take effect. */
export async function settle() {
  for (let i = 0; i < 8; i += 1) await Promise.resolve();
}
