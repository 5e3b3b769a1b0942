import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { HitTester } from "../../../src/app/hit-tester";
import type { AppBridge } from "../../../src/bridge/app-bridge";
import type { HitRect } from "../../../src/bridge/records";
import { manualFrames } from "./manual-frames";

function boxAt(left: number, top: number, width: number, height: number): HTMLElement {
  const el = document.createElement("div");
  el.getBoundingClientRect = () => ({ left, top, width, height }) as DOMRect;
  document.body.appendChild(el);
  return el;
}

let sent: HitRect[][];
let frames: ReturnType<typeof manualFrames>;
let tester: HitTester;

beforeEach(() => {
  vi.useFakeTimers();
  document.body.replaceChildren();
  sent = [];
  const bridge = {
    setHitRegions: async (label: string, regions: HitRect[]) => {
      expect(label).toBe("main");
      sent.push(regions);
    },
  } as unknown as AppBridge;
  frames = manualFrames();
  tester = new HitTester("main", bridge, window, frames.source);
  tester.start();
});

afterEach(() => vi.useRealTimers());

describe("HitTester", () => {
  it("grows each shown element by 6 px and clamps at the page's edge", () => {
    tester.register(boxAt(0, 2.5, 100.2, 40));
    expect(sent.at(-1)).toEqual([{ x: 0, y: 0, width: 113, height: 52 }]);
    const pill = boxAt(500.5, 12, 172, 44);
    tester.register(pill);
    vi.advanceTimersByTime(50);
    expect(sent.at(-1)?.[1]).toEqual({ x: 494, y: 6, width: 184, height: 56 });
  });

  it.each([
    ["hidden by display", (el: HTMLElement) => (el.style.display = "none")],
    ["hidden by visibility", (el: HTMLElement) => (el.style.visibility = "hidden")],
    ["faded below 0.05", (el: HTMLElement) => (el.style.opacity = "0.04")],
    ["removed from the page", (el: HTMLElement) => el.remove()],
  ])("leaves out an element %s", (_case, hide) => {
    const el = boxAt(100, 100, 50, 50);
    tester.register(el);
    vi.advanceTimersByTime(100);
    frames.step(100);
    hide(el);
    frames.step(100);
    expect(sent.at(-1)).toEqual([]);
  });

  it("sends at once, then at most every 50 ms with the latest list, and nothing while still", () => {
    const el = boxAt(10, 10, 100, 40);
    let width = 100;
    el.getBoundingClientRect = () => ({ left: 10, top: 10, width, height: 40 }) as DOMRect;
    tester.register(el);
    expect(sent).toHaveLength(1);

    // The island grows over three quick frames: one trailing send carries the last size.
    for (let i = 0; i < 3; i++) {
      width += 10;
      frames.step(10);
    }
    expect(sent).toHaveLength(1);
    vi.advanceTimersByTime(50);
    expect(sent).toHaveLength(2);
    expect(sent[1][0].width).toBe(width + 12);

    frames.step(100);
    frames.step(100);
    vi.advanceTimersByTime(100);
    expect(sent).toHaveLength(2);
  });

  it("registers nothing while the page is hidden for a full-screen application", () => {
    tester.register(boxAt(500, 12, 172, 44));
    tester.setPageHidden(true);
    expect(sent.at(-1)).toEqual([]);
    frames.step(100);
    expect(sent.at(-1)).toEqual([]);
    tester.setPageHidden(false);
    expect(sent.at(-1)).toEqual([{ x: 494, y: 6, width: 184, height: 56 }]);
  });

  it("draws a numbered box per region while the overlay is on", () => {
    tester.register(boxAt(20, 30, 100, 40));
    expect(tester.toggleDebugOverlay()).toBe(true);
    const overlay = document.getElementById("hit-test-debug-overlay");
    expect(overlay?.textContent).toBe("#1 112×52");
    expect(tester.toggleDebugOverlay()).toBe(false);
    expect(document.getElementById("hit-test-debug-overlay")).toBeNull();
  });
});
