import { afterEach, beforeEach, vi } from "vitest";
import { createPageServices } from "../../../src/app/page-services";
import { IslandContent } from "../../../src/island/content/island-content";
import type { IslandState } from "../../../src/island/island-state";
import { UI_LANGUAGE } from "../../../src/i18n/language-manager";
import { SettingsStore } from "../../../src/settings/settings";
import { manualFrames } from "../app/manual-frames";
import { installFakeHost } from "../fake-host";

let started: { dispose(): void }[] = [];

/**
 * Each test starts at 10:00:30 local time on a fake clock, with empty
 * storage, English texts and a clipboard that records what is written.
 */
export function useIslandContent(): void {
  beforeEach(() => {
    localStorage.clear();
    localStorage.setItem(UI_LANGUAGE.key, "en");
    vi.useFakeTimers();
    vi.setSystemTime(new Date(2026, 2, 16, 10, 0, 30));
    document.body.innerHTML = "";
  });

  afterEach(() => {
    for (const item of started.reverse()) item.dispose();
    started = [];
    vi.useRealTimers();
    delete window.__PELKO__;
    delete window.__PELKO_INTERNALS__;
    Reflect.deleteProperty(navigator, "clipboard");
  });
}

/**
 * The island's content on a fake host, started as the page starts it.
 * `answers` are the host's command answers and may be changed later.
 */
export function startContent(answers: Record<string, unknown> = {}) {
  const host = installFakeHost(answers);
  const written: string[] = [];
  const clipboard = {
    refuse: false,
    writeText: vi.fn(async (text: string) => {
      if (clipboard.refuse) throw new Error("denied");
      written.push(text);
    }),
  };
  Object.defineProperty(navigator, "clipboard", { value: clipboard, configurable: true });

  const settings = new SettingsStore(localStorage);
  const services = createPageServices({ win: window, settings });
  services.start();
  started.push(services);
  const frames = manualFrames();
  const content = new IslandContent(services, { win: window, frames: frames.source, settings });
  content.start();
  started.push(content);
  document.body.append(content.container);

  const requested: IslandState[] = [];
  services.eventBus.on("island:request-state", (state) => {
    requested.push(state);
    content.showSlot(state);
  });
  const $ = <T extends HTMLElement = HTMLElement>(selector: string) =>
    content.container.querySelector<T>(selector)!;
  const $$ = (selector: string) => [...content.container.querySelectorAll<HTMLElement>(selector)];
  const calls = (cmd: string) =>
    host.invoke.mock.calls.filter(([name]) => name === cmd).map(([, args]) => args);
  return { host, services, content, settings, clipboard, written, requested, $, $$, calls };
}

/** Lets pending promise callbacks (host answers, clipboard writes) run. */
export async function settle(): Promise<void> {
  for (let i = 0; i < 10; i += 1) await Promise.resolve();
}

export function click(el: Element): void {
  el.dispatchEvent(new MouseEvent("click", { bubbles: true }));
}

export function type(el: HTMLInputElement | HTMLTextAreaElement, text: string): void {
  el.value = text;
  el.dispatchEvent(new Event("input", { bubbles: true }));
}
