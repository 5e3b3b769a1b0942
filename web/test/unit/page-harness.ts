import { vi } from "vitest";
import { AppMain } from "../../src/app/app-main";
import { createPageServices, type PageServices } from "../../src/app/page-services";
import type { BusEventName } from "../../src/bus/bus-events";
import type { Lifecycle } from "../../src/lifecycle/feature";
import { SettingsStore } from "../../src/settings/settings";
import { manualFrames } from "./app/manual-frames";

/** The pages booted by the running test, taken down by `takeDownPages`. */
const booted: (() => void)[] = [];

/**
 * The whole page as it starts: fresh services, then the application object,
 * over an empty page with the two layers. `takeDownPages` disposes both in reverse.
 */
export function bootPage(prepare?: (services: PageServices) => void) {
  document.body.className = "";
  document.body.innerHTML =
    '<div id="island-viewport" class="island-viewport"></div><div id="free-viewport"></div>';
  const frames = manualFrames();
  const settings = new SettingsStore(localStorage);
  const services = createPageServices({ win: window, settings });
  const started: Lifecycle[] = [];
  services.start();
  started.push(services);
  prepare?.(services);
  const app = new AppMain(services, { win: window, frames: frames.source, settings });
  app.start();
  started.push(app);
  booted.push(() => started.reverse().forEach((lifecycle) => lifecycle.dispose()));
  const bus = services.eventBus;
  /** Every emission of the watched bus events, in order. */
  const heard: [string, unknown][] = [];
  const watch = (...names: BusEventName[]) =>
    names.forEach((name) => bus.on(name, (payload) => heard.push([name, payload])));
  return {
    app,
    services,
    bus,
    frames,
    island: app.islandController,
    content: app.islandController.content,
    heard,
    watch,
  };
}

/** After each test: takes down every page it booted, the host stand-in and fake timers. */
export function takeDownPages() {
  booted.splice(0).forEach((takeDown) => takeDown());
  vi.useRealTimers();
  delete window.__PELKO__;
  delete window.pelko;
}

/** Lets back-end subscriptions and command answers, which complete asynchronously, take effect. */
export async function settle() {
  for (let i = 0; i < 5; i += 1) await Promise.resolve();
}
