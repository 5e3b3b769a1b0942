import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { HitTester } from "../../../src/app/hit-tester";
import { PageMeasurer } from "../../../src/app/page-measurer";
import { ShownShapes } from "../../../src/app/shown-shapes";
import type { AppBridge } from "../../../src/bridge/app-bridge";
import type { PaintMessage } from "../../../src/bridge/host-paint";
import type { HitRect } from "../../../src/bridge/records";
import { manualFrames } from "./manual-frames";

/** Gives `el` a layout box, as jsdom has none; answers how often it was measured. */
function place(el: Element, left: number, top: number, width: number, height: number) {
  const box = { left, top, width, height, measured: 0 };
  el.getBoundingClientRect = () => {
    box.measured++;
    return { left: box.left, top: box.top, width: box.width, height: box.height } as DOMRect;
  };
  return box;
}

function byId(id: string) {
  return document.getElementById(id)!;
}

/** Lets the observers report. */
const observed = () => Promise.resolve();

let wakes: number;
let measurer: PageMeasurer;

beforeEach(() => {
  document.body.innerHTML =
    '<div id="island-viewport"><div id="pill" class="pelko-island"><span id="inside"></span></div></div>' +
    '<div id="free-viewport"></div>';
  wakes = 0;
  measurer = new PageMeasurer(window, () => wakes++);
  measurer.start();
});

afterEach(() => {
  measurer.dispose();
  document.body.replaceChildren();
});

describe("the page measurer", () => {
  it("measures an element the hit regions and the shown shapes both take once a frame, and both see its change", async () => {
    vi.useFakeTimers();
    const hits: HitRect[][] = [];
    const shown: number[][] = [];
    const bridge = {
      setHitRegions: async (_label: string, rects: HitRect[]) => void hits.push(rects),
    } as unknown as AppBridge;
    const frames = manualFrames();
    const tester = new HitTester("main", bridge, window, frames.source, measurer);
    const paint = (message: PaintMessage) => {
      if ("shapes" in message && message.shapes) shown.push(message.shapes);
    };
    const shapes = new ShownShapes(window, paint, measurer);
    tester.start();
    shapes.start();
    const pill = byId("pill");
    const box = place(pill, 500, 10, 200, 40);
    tester.register(pill);
    measurer.frame();
    expect(box.measured).toBe(1);
    expect(hits).toEqual([[{ x: 494, y: 4, width: 212, height: 52 }]]);
    expect(shown).toEqual([[499, 9, 202, 42, 1]]);

    box.width = 300;
    pill.className = "pelko-island state-notification";
    await observed();
    frames.step(100);
    expect(measurer.frame()).toBe(Infinity);
    expect(box.measured).toBe(2);
    expect(hits.at(-1)).toEqual([{ x: 494, y: 4, width: 312, height: 52 }]);
    expect(shown.at(-1)).toEqual([499, 9, 302, 42, 1]);
    // Nothing changed: nothing measured, nothing told.
    expect(measurer.frame()).toBe(Infinity);
    expect(box.measured).toBe(2);
    expect([hits.length, shown.length]).toEqual([2, 2]);

    shapes.dispose();
    tester.dispose();
    vi.useRealTimers();
  });

  it("keeps watching an element while any of its users does, and what it holds while one asks", async () => {
    const pill = byId("pill");
    const box = place(pill, 500, 10, 200, 40);
    const inside = byId("inside");
    const changes = async (el: Element) => {
      measurer.frame();
      const before = box.measured;
      el.setAttribute("style", `color: #${before}0${before}`);
      await observed();
      measurer.frame();
      return box.measured - before;
    };
    measurer.watch(pill);
    measurer.watch(pill, true);
    expect(await changes(inside)).toBe(1);
    measurer.unwatch(pill, true);
    expect(await changes(inside)).toBe(0);
    expect(await changes(pill)).toBe(1);
    measurer.unwatch(pill);
    expect(await changes(pill)).toBe(0);
  });

  it.each([
    ["shown", "", "", 1],
    ["half transparent", "opacity: 0.5", "", 0.5],
    ["in a half transparent layer", "opacity: 0.5", "opacity: 0.5", 0.25],
    ["in a layer not displayed", "", "display: none", 0],
    ["hidden", "visibility: hidden", "", 0],
    ["not displayed", "display: none", "", 0],
  ])("gives the opacity an element is drawn at: %s", (_case, own, layer, opacity) => {
    const pill = byId("pill");
    place(pill, 500, 10, 200, 40);
    pill.setAttribute("style", own);
    byId("island-viewport").setAttribute("style", layer);
    let measured = -1;
    measurer.onMeasured((boxes) => (measured = boxes.get(pill)?.opacity ?? -1));
    measurer.watch(pill);
    measurer.frame();
    expect(measured).toBeCloseTo(opacity);
  });

  it("taken down, it is woken by nothing", async () => {
    measurer.watch(byId("pill"));
    measurer.followChildren(byId("free-viewport"), () => {});
    measurer.dispose();
    wakes = 0;
    byId("pill").className = "moved";
    byId("free-viewport").append(document.createElement("div"));
    byId("pill").dispatchEvent(new Event("transitionend"));
    window.dispatchEvent(new Event("resize"));
    await observed();
    expect(wakes).toBe(0);
  });
});
