import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { HitTester } from "../../../src/app/hit-tester";
import { PageMeasurer } from "../../../src/app/page-measurer";
import type { AppBridge } from "../../../src/bridge/app-bridge";
import type { HitRect } from "../../../src/bridge/records";
import { manualFrames } from "./manual-frames";

/** An element whose box the test sets; `measured` counts how often it was asked. */
function boxAt(left: number, top: number, width: number, height: number) {
  const el = document.createElement("div");
  const box = { left, top, width, height, measured: 0 };
  el.getBoundingClientRect = () => {
    box.measured++;
    return { left: box.left, top: box.top, width: box.width, height: box.height } as DOMRect;
  };
  document.body.appendChild(el);
  return { el, box };
}

/** Lets the observers report (they answer after the current task, as in the page). */
const settle = () => new Promise<void>((done) => queueMicrotask(done));

let sent: HitRect[][];
let frames: ReturnType<typeof manualFrames>;
let measurer: PageMeasurer;
let tester: HitTester;
let wakes: number;

/** Time passes on both clocks: the page's and the timers'. */
function later(ms: number): void {
  frames.wait(ms);
  vi.advanceTimersByTime(ms);
}

/** One frame of the page's loop as far as the measurer takes part; answers its wait. */
async function frame(ms = 16): Promise<number> {
  await settle();
  frames.step(ms);
  return measurer.frame();
}

beforeEach(() => {
  vi.useFakeTimers();
  document.body.replaceChildren();
  sent = [];
  wakes = 0;
  const bridge = {
    setHitRegions: async (label: string, regions: HitRect[]) => {
      expect(label).toBe("main");
      sent.push(regions);
    },
  } as unknown as AppBridge;
  frames = manualFrames();
  measurer = new PageMeasurer(window, () => wakes++);
  tester = new HitTester("main", bridge, window, frames.source, measurer);
  measurer.start();
  tester.start();
});

afterEach(() => {
  tester.dispose();
  measurer.dispose();
  vi.useRealTimers();
});

describe("HitTester", () => {
  it("grows each shown element by 6 px and clamps at the page's edge", async () => {
    tester.register(boxAt(0, 2.5, 100.2, 40).el);
    await frame();
    expect(sent.at(-1)).toEqual([{ x: 0, y: 0, width: 113, height: 52 }]);
    tester.register(boxAt(500.5, 12, 172, 44).el);
    await frame();
    vi.advanceTimersByTime(50);
    expect(sent.at(-1)?.[1]).toEqual({ x: 494, y: 6, width: 184, height: 56 });
  });

  it.each([
    ["hidden by display", (el: HTMLElement) => (el.style.display = "none")],
    ["hidden by visibility", (el: HTMLElement) => (el.style.visibility = "hidden")],
    ["faded below 0.05", (el: HTMLElement) => (el.style.opacity = "0.04")],
    ["hidden by a class", (el: HTMLElement) => el.classList.add("gone")],
    ["removed from the page", (el: HTMLElement) => el.remove()],
  ])("leaves out an element %s on the next frame", async (_case, hide) => {
    const style = document.createElement("style");
    style.textContent = ".gone { display: none }";
    document.head.appendChild(style);
    const { el } = boxAt(100, 100, 50, 50);
    tester.register(el);
    vi.advanceTimersByTime(100);
    await frame(100);
    const wakesBefore = wakes;
    hide(el);
    await settle();
    expect(wakes).toBeGreaterThan(wakesBefore);
    await frame(100);
    expect(sent.at(-1)).toEqual([]);
    style.remove();
  });

  it("sends at once, then at most every 50 ms with the latest list, and nothing while still", async () => {
    const { el, box } = boxAt(10, 10, 100, 40);
    // A registration goes without waiting for a frame.
    tester.register(el);
    expect(sent).toHaveLength(1);
    await frame();
    expect(sent).toHaveLength(1);

    // The island grows over three quick frames (its size is written inline):
    // one trailing send carries the last size.
    for (let i = 0; i < 3; i++) {
      box.width += 10;
      el.style.width = `${box.width}px`;
      await frame(10);
    }
    expect(sent).toHaveLength(1);
    vi.advanceTimersByTime(50);
    expect(sent).toHaveLength(2);
    expect(sent[1][0].width).toBe(box.width + 12);

    await frame(100);
    await frame(100);
    vi.advanceTimersByTime(100);
    expect(sent).toHaveLength(2);
  });

  it("registers nothing while the page is hidden for a full-screen application", async () => {
    tester.register(boxAt(500, 12, 172, 44).el);
    await frame();
    // No frame runs while the page is hidden: the empty list goes at once.
    tester.setPageHidden(true);
    expect(sent.at(-1)).toEqual([]);
    await frame();
    expect(sent.at(-1)).toEqual([]);
    // Shown again, the regions go at once.
    tester.setPageHidden(false);
    expect(sent.at(-1)).toEqual([{ x: 494, y: 6, width: 184, height: 56 }]);
  });

  it("sends an element registered before it starts at once, and watches it once started", async () => {
    const earlySent: HitRect[][] = [];
    const bridge = {
      setHitRegions: async (_label: string, regions: HitRect[]) => void earlySent.push(regions),
    } as unknown as AppBridge;
    const early = new HitTester("main", bridge, window, frames.source, measurer);
    const { el, box } = boxAt(40, 40, 100, 40);
    early.register(el);
    expect(earlySent).toEqual([[{ x: 34, y: 34, width: 112, height: 52 }]]);
    early.start();
    later(100);
    box.left = 60;
    el.style.left = "60px";
    await frame(100);
    expect(earlySent.at(-1)).toEqual([{ x: 54, y: 34, width: 112, height: 52 }]);
    early.dispose();
  });

  it("leaves another user's watch of an element in place once it is gone", async () => {
    const { el, box } = boxAt(10, 10, 100, 40);
    measurer.watch(el);
    tester.register(el);
    tester.dispose();
    tester.unregister(el);
    const seen: number[] = [];
    measurer.onMeasured((boxes) => seen.push(boxes.get(el)?.left ?? -1));
    box.left = 30;
    el.style.left = "30px";
    await frame();
    expect(seen).toEqual([30]);
  });

  it("measures nothing on frames where nothing registered changed, and asks for none", async () => {
    const { el, box } = boxAt(10, 10, 100, 40);
    tester.register(el);
    await frame();
    const measured = box.measured;
    const wakesBefore = wakes;
    for (let i = 0; i < 10; i++) expect(await frame()).toBe(Infinity);
    expect(box.measured).toBe(measured);
    expect(wakes).toBe(wakesBefore);
    // Something inside it changing is not a change of the element.
    el.appendChild(document.createElement("span")).setAttribute("style", "color: red");
    await frame();
    expect(box.measured).toBe(measured);
  });

  it("sends the lists a per-frame measurement sends for a scripted sequence", async () => {
    const pill = boxAt(874, 12, 172, 44);
    const pet = boxAt(300, 700, 140, 140);
    tester.register(pill.el);
    tester.register(pet.el);
    await frame();
    later(50);
    const pillRect = { x: 868, y: 6, width: 184, height: 56 };
    const petRect = { x: 294, y: 694, width: 152, height: 152 };
    expect(sent.at(-1)).toEqual([pillRect, petRect]);

    // The window is resized: the pill moves with the centre.
    pill.box.left = 474;
    window.dispatchEvent(new Event("resize"));
    await frame();
    const resized = { ...pillRect, x: 468 };
    expect(sent.at(-1)).toEqual([resized, petRect]);

    // A state change: the pill's class grows it (the box answers the new size).
    later(100);
    pill.box.width = 376;
    pill.box.height = 114;
    pill.el.className = "state-notification";
    await frame();
    const grown = { x: 468, y: 6, width: 388, height: 126 };
    expect(sent.at(-1)).toEqual([grown, petRect]);

    // The pet walks: its transform is written each frame.
    later(100);
    for (const left of [301.5, 303, 304.5]) {
      pet.box.left = left;
      pet.el.style.transform = `translate3d(${left}px, 700px, 0)`;
      await frame();
    }
    later(50);
    expect(sent.at(-1)).toEqual([grown, { ...petRect, x: 298 }]);

    // The pet's element leaves the page.
    later(100);
    pet.el.remove();
    await frame();
    expect(sent.at(-1)).toEqual([grown]);
    const count = sent.length;
    await frame();
    expect(sent).toHaveLength(count);
  });

  it("measures every frame while an animation runs on a registered element", async () => {
    const { el, box } = boxAt(10, 10, 100, 40);
    tester.register(el);
    await frame();
    el.dispatchEvent(new Event("animationstart"));
    await settle();
    const measured = box.measured;
    expect(await frame()).toBe(0);
    expect(await frame()).toBe(0);
    expect(box.measured).toBe(measured + 2);
    // An animation of something inside it does not count.
    el.appendChild(document.createElement("i")).dispatchEvent(
      new Event("animationstart", { bubbles: true }),
    );
    el.dispatchEvent(new Event("animationend"));
    await settle();
    await frame();
    expect(await frame()).toBe(Infinity);
    expect(box.measured).toBe(measured + 3);
  });

  it("stops measuring every frame when the element has no animation left, end event or not", async () => {
    const { el } = boxAt(10, 10, 100, 40);
    const running: Animation[] = [{} as Animation];
    el.getAnimations = () => running;
    tester.register(el);
    el.dispatchEvent(new Event("transitionrun"));
    await settle();
    expect(await frame()).toBe(0);
    running.length = 0; // cancelled without a transitioncancel
    expect(await frame()).toBe(Infinity);
  });

  it("draws a numbered box per region while the overlay is on", async () => {
    const { el, box } = boxAt(20, 30, 100, 40);
    tester.register(el);
    await frame();
    expect(tester.toggleDebugOverlay()).toBe(true);
    const overlay = document.getElementById("hit-test-debug-overlay");
    expect(overlay?.textContent).toBe("#1 112×52");
    // It follows the regions as they change.
    box.width = 200;
    el.style.width = "200px";
    await frame();
    expect(overlay?.textContent).toBe("#1 212×52");
    expect(tester.toggleDebugOverlay()).toBe(false);
    expect(document.getElementById("hit-test-debug-overlay")).toBeNull();
  });
});
