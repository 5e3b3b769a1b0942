import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { AppMain } from "../../../src/app/app-main";
import { FrameLoop } from "../../../src/app/frame-loop";
import { createPageServices } from "../../../src/app/page-services";
import { PetAnimController, REDRAW_EPSILON_PX, type PetPose } from "../../../src/pet";
import { PoseFootprint } from "../../../src/pet/pose-footprint";
import { SettingsStore } from "../../../src/settings/settings";
import { installFakeHost } from "../fake-host";
import { manualFrames } from "./manual-frames";

let frames: ReturnType<typeof manualFrames>;

beforeEach(() => {
  frames = manualFrames();
});

describe("FrameLoop", () => {
  function loopAnswering(wait: () => number) {
    const ticks: number[] = [];
    const loop = new FrameLoop(frames.source, (t) => {
      ticks.push(Math.round(t * 1000));
      return wait();
    });
    loop.start();
    return { loop, ticks };
  }

  it.each([
    ["0: the next animation frame", 0, 1, 0],
    ["less than a frame: a timer, not a lone animation frame", 0.01, 0, 1],
    ["0.1 s: a timer of 100 ms", 0.1, 0, 1],
    ["2 s: a timer of at most 250 ms", 2, 0, 1],
    ["Infinity: nothing until woken", Infinity, 0, 0],
  ])("a frame answering %s", (_case, wait, pendingFrames, timers) => {
    loopAnswering(() => wait);
    frames.step();
    expect([frames.pending(), frames.timers()]).toEqual([pendingFrames, timers]);
  });

  it.each([
    ["within a paced frame: the paced frame", 0.02, 1, 0],
    ["beyond a paced frame: a timer", 0.05, 0, 1],
  ])("under a pace of 30, a frame answering %s", (_case, wait, pendingFrames, timers) => {
    frames.source.setPace("music", 30);
    loopAnswering(() => wait);
    frames.step();
    expect([frames.pending(), frames.timers()]).toEqual([pendingFrames, timers]);
  });

  it("sleeps on timers at the asked times, capped at 250 ms, and wakes at once when asked", () => {
    const waits = [0.1, 2, 0.05, Infinity, 0];
    const { loop, ticks } = loopAnswering(() => waits.shift() ?? Infinity);
    frames.step(0); // the first frame, at 1000 ms
    frames.run(1000);
    expect(ticks).toEqual([1000, 1100, 1350, 1400]);
    loop.wake();
    loop.wake();
    frames.run(40);
    // The display refresh at hand, then (answering 0) the next one.
    expect(ticks).toEqual([1000, 1100, 1350, 1400, 2000, 2017]);
  });

  it("runs nothing while held, and one frame as the last hold is released", () => {
    const { loop, ticks } = loopAnswering(() => 0.1);
    frames.step(0);
    loop.setHeld("fullscreen-hidden", true);
    loop.setHeld("page-hidden", true);
    frames.run(2000);
    expect(ticks).toHaveLength(1);
    expect([frames.pending(), frames.timers()]).toEqual([0, 0]);
    loop.wake();
    loop.setHeld("fullscreen-hidden", false);
    frames.run(2000);
    expect(ticks).toHaveLength(1);
    loop.setHeld("page-hidden", false);
    frames.run(20);
    expect(ticks).toHaveLength(2);
  });

  it("stops when the page is hidden and goes on when it is shown", () => {
    let hidden = false;
    const doc = document;
    vi.spyOn(doc, "visibilityState", "get").mockImplementation(() =>
      hidden ? "hidden" : "visible",
    );
    const ticks: number[] = [];
    const loop = new FrameLoop(frames.source, (t) => (ticks.push(t), 0), doc);
    loop.start();
    frames.run(100);
    const count = ticks.length;
    hidden = true;
    doc.dispatchEvent(new Event("visibilitychange"));
    frames.run(1000);
    expect(ticks.length).toBeLessThanOrEqual(count + 1);
    hidden = false;
    doc.dispatchEvent(new Event("visibilitychange"));
    frames.run(100);
    expect(ticks.length).toBeGreaterThan(count + 4);
    loop.dispose();
    vi.restoreAllMocks();
  });
});

describe("the page's loop with the pet at rest in the island", () => {
  let app: AppMain;
  let drawn: PetPose[];
  let services: ReturnType<typeof createPageServices>;
  let host: ReturnType<typeof installFakeHost>;

  beforeEach(() => {
    // Blinks and twitches at fixed spacing: 2.5 + 0.5 · 3.5 s and 4 + 0.5 · 6 s.
    vi.spyOn(Math, "random").mockReturnValue(0.5);
    host = installFakeHost();
    localStorage.clear();
    document.body.className = "";
    document.body.innerHTML =
      '<div id="island-viewport" class="island-viewport"></div><div id="free-viewport"></div>';
    const settings = new SettingsStore(localStorage);
    services = createPageServices({ win: window, settings });
    services.start();
    app = new AppMain(services, { win: window, frames: frames.source, settings });
    drawn = [];
    const render = app.islandPetRenderer.render.bind(app.islandPetRenderer);
    app.islandPetRenderer.render = (pose) => {
      drawn.push({ ...pose });
      render(pose);
    };
    app.start();
  });

  afterEach(() => {
    app.dispose();
    services.dispose();
    vi.restoreAllMocks();
    delete window.__PELKO__;
    delete window.pelko;
  });

  it.each([
    ["idle", "none"],
    ["idle with a floating overlay", "question"],
  ] as const)(
    "%s: draws a fraction of the frames, stays within ε of the 60 Hz picture, and keeps every blink frame",
    (_case, accessory) => {
      const reference = new PetAnimController({ random: () => 0.5 });
      reference.setAccessory(accessory);
      app.wearAccessory(accessory);
      const onScreen = new PoseFootprint();
      const wanted = new PoseFootprint();
      const anim = app.islandAnimController;
      const pxPerUnit = 44 / 160;
      let worstPx = 0;
      let blinkFramesMissed = 0;
      let blinkFrames = 0;
      let blinks = 0;
      let wasBlinking = false;
      const start = frames.source.now();
      const seconds = 20;
      for (let vsync = 1; vsync <= seconds * 60; vsync++) {
        const at = Math.ceil(start / (1000 / 60)) * (1000 / 60) + vsync * (1000 / 60);
        frames.run(at - frames.source.now());
        const pose = reference.update(at / 1000, 1 / 60);
        wanted.measure(pose, true);
        onScreen.measure(drawn.at(-1)!, true);
        // Blinks and twitches run on every frame but may start a refresh apart
        // from the reference's; they are counted below.
        const micro = reference.isEarTwitching || anim.isEarTwitching;
        if (drawn.at(-1)!.eyeType === pose.eyeType && !micro) {
          const px = wanted.distanceTo(onScreen) * pxPerUnit;
          worstPx = Math.max(worstPx, px);
        }
        if (pose.eyeType !== "normal" || reference.isEarTwitching) {
          blinkFrames++;
          if (drawn.at(-1)!.eyeType !== pose.eyeType) blinkFramesMissed++;
        }
        if (reference.isBlinking && !wasBlinking) blinks++;
        wasBlinking = reference.isBlinking;
      }
      expect(anim.getStateName()).toBe("idle");
      expect(blinkFrames).toBeGreaterThan(20);
      // A blink may start between two display refreshes instead of on one:
      // at most one frame of each comes a refresh early or late.
      expect(blinkFramesMissed).toBeLessThanOrEqual(blinks);
      // The loop wakes a little after the predicted crossing, and its springs
      // step with the frame time the loop had: a few hundredths of a pixel.
      expect(worstPx).toBeLessThan(1.5 * REDRAW_EPSILON_PX);
      // At most about one draw in three of the 60 Hz frames (about one in five here).
      expect(drawn.length).toBeLessThan((seconds * 60) / 3);
    },
  );

  it("wakes about when something is to be drawn, on animation frames only to draw", () => {
    const anim = app.islandAnimController;
    let wakes = 0;
    let framesOutsideMicro = 0;
    const { requestFrame, afterDelay } = frames.source;
    frames.source.requestFrame = (callback) =>
      requestFrame((t) => {
        wakes++;
        // The frame that starts or ends a blink or twitch is one of its own.
        const micro = anim.isBlinking || anim.isEarTwitching;
        callback(t);
        if (!micro && !anim.isBlinking && !anim.isEarTwitching) framesOutsideMicro++;
      });
    frames.source.afterDelay = (ms, callback) =>
      afterDelay(ms, () => {
        wakes++;
        callback();
      });
    frames.run(1000);
    const drawnBefore = drawn.length;
    wakes = 0;
    framesOutsideMicro = 0;
    frames.run(20_000);
    const draws = drawn.length - drawnBefore;
    // A wake that finds nothing to draw is a guess gone early, or the longest
    // sleep run out while motion creeps towards half a pixel: a few a second,
    // far fewer than the display's refreshes.
    expect(draws).toBeGreaterThan(20);
    expect(wakes).toBeLessThan((20 * 60) / 4);
    // Outside blinks and twitches an animation frame comes only where slow
    // motion is due within a paced frame, to be drawn in it.
    expect(framesOutsideMicro).toBeLessThan(draws);
  });

  it("never sleeps past the next blink or twitch", () => {
    const anim = app.islandAnimController;
    const late: number[] = [];
    let wasBlinking = false;
    let wasTwitching = false;
    let blinkDue = anim.nextBlinkTime;
    let twitchDue = anim.nextEarTwitchTime;
    for (let i = 0; i < 30 * 60; i++) {
      frames.run(1000 / 60);
      if (anim.isBlinking && !wasBlinking) late.push(anim.blinkStartTime - blinkDue);
      if (anim.isEarTwitching && !wasTwitching) late.push(anim.earTwitchStartTime - twitchDue);
      wasBlinking = anim.isBlinking;
      wasTwitching = anim.isEarTwitching;
      blinkDue = anim.nextBlinkTime;
      twitchDue = anim.nextEarTwitchTime;
    }
    expect(late.length).toBeGreaterThanOrEqual(8);
    for (const seconds of late) expect(seconds).toBeLessThan(1 / 60);
  });

  it("held still, the page asks for no frames and sets no timers", () => {
    frames.run(500);
    app.pausePetMotion(true);
    frames.run(500);
    expect([frames.pending(), frames.timers()]).toEqual([0, 0]);
    // A request for a new pose wakes it at once.
    app.pausePetMotion(false);
    app.islandAnimController.setState("happy");
    expect(frames.pending()).toBe(1);
  });

  it("runs nothing while a full-screen application hides the page", async () => {
    frames.run(500);
    await vi.waitFor(() => expect(host.listening("fullscreen-changed")).toBe(1));
    host.push("fullscreen-changed", true);
    expect(document.body.classList.contains("fullscreen-hidden")).toBe(true);
    frames.run(500);
    expect([frames.pending(), frames.timers()]).toEqual([0, 0]);
    host.push("fullscreen-changed", false);
    expect(frames.pending()).toBe(1);
  });
});
