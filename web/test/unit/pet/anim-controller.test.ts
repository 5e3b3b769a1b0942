import { describe, expect, it, vi } from "vitest";
import { PetAnimController, type PetPose } from "../../../src/pet";

const FRAME = 1 / 60;

/** A controller on a hand-driven clock; randomness is fixed unless given. */
function makeController(random: () => number = () => 0.5) {
  let clock = 0;
  const controller = new PetAnimController({
    clock: () => clock,
    random,
    detectLaptop: () => "windows",
  });
  return {
    controller,
    /** Moves the clock and draws one frame at that time. */
    frame(at: number): PetPose {
      clock = at;
      return controller.update(at, FRAME);
    },
    setClock(at: number) {
      clock = at;
    },
  };
}

function quiet(controller: PetAnimController) {
  controller.nextBlinkTime = Infinity;
  controller.nextEarTwitchTime = Infinity;
}

describe("setState", () => {
  it("starts idle, entered at time 0", () => {
    const { controller } = makeController();
    expect(controller.getStateName()).toBe("idle");
    expect(controller.currentState.startTime).toBe(0);
    expect(controller.states.size).toBe(16);
  });

  it("refuses unknown names and never restarts the current state", () => {
    const { controller, setClock } = makeController();
    setClock(3);
    expect(controller.setState("worried")).toBe(false);
    expect(controller.setState("")).toBe(false);
    expect(controller.setState("idle")).toBe(false);
    expect([controller.getStateName(), controller.currentState.startTime]).toEqual(["idle", 0]);
    expect(controller.isTransitioning).toBe(false);
    expect(controller.setState("walk")).toBe(true);
    setClock(5);
    expect(controller.setState("walk")).toBe(false);
    expect(controller.currentState.startTime).toBe(3);
  });

  it.each([
    [undefined, 0.26],
    [0, 0.05],
    [0.12, 0.12],
  ])("a blend of %s lasts %s s", (blend, duration) => {
    const { controller, setClock } = makeController();
    setClock(7);
    controller.setState("sleep", blend);
    expect(controller.transitionStartTime).toBe(7);
    expect(controller.transitionDuration).toBe(duration);
  });

  it("eases numbers and switches drawings at the halfway point", () => {
    const { controller, frame, setClock } = makeController();
    quiet(controller);
    setClock(10);
    controller.setState("peek", 0);
    frame(10.1);
    setClock(20);
    controller.setState("alert", 1);
    // peek -> alert: bodyScaleX 1 -> 0.94, mouth smile -> o, eyes normal -> alert.
    const quarter = frame(20.25);
    expect(quarter.bodyScaleX).toBeCloseTo(1 - 0.06 * (0.5 - 0.5 * Math.cos(Math.PI / 4)), 9);
    expect([quarter.eyeType, quarter.mouthType]).toEqual(["normal", "smile"]);
    const before = frame(20.4999);
    expect([before.eyeType, before.mouthType]).toEqual(["normal", "smile"]);
    const half = frame(20.5);
    expect([half.eyeType, half.mouthType]).toEqual(["alert", "o"]);
    expect(controller.isTransitioning).toBe(true);
  });

  it("ends a blend on the first frame at or after its end", () => {
    const { controller, frame, setClock } = makeController();
    setClock(1);
    controller.setState("happy", 0.5);
    const previous = controller.previousState!;
    const exit = vi.spyOn(previous, "exit");
    frame(1.3);
    expect(exit).not.toHaveBeenCalled();
    // A hidden pet's clock moved on: its blend is over on the next frame.
    frame(60);
    expect(exit).toHaveBeenCalledOnce();
    expect([controller.isTransitioning, controller.previousState]).toEqual([false, null]);
  });

  it("a change during a blend starts from the state that had just become current", () => {
    const { controller, frame, setClock } = makeController();
    quiet(controller);
    setClock(1);
    controller.setState("happy", 1);
    frame(1.2);
    setClock(1.3);
    controller.setState("sleep", 1);
    expect(controller.previousState?.name).toBe("happy");
    // Before the new halfway point the drawings are happy's, not idle's.
    const pose = frame(1.6);
    expect([pose.eyeType, pose.mouthType, pose.accessory]).toEqual(["happy", "open", "sparkles"]);
  });

  it("maps reactions onto states", () => {
    const { controller, setClock } = makeController();
    for (const [kind, state] of [
      ["curious", "curious"],
      ["think", "think"],
      ["alert", "alert"],
      ["happy", "happy"],
      ["bored", "idle"],
      ["dance", "idle"],
    ]) {
      setClock(state.length);
      controller.react(kind);
      expect(controller.getStateName(), kind).toBe(state);
    }
  });

  it("clamps where the pet looks", () => {
    const { controller } = makeController();
    controller.lookAt(3, -5);
    expect([controller.cursorNormX, controller.cursorNormY]).toEqual([1, -1]);
    controller.lookAt(0.25, -0.5);
    expect([controller.cursorNormX, controller.cursorNormY]).toEqual([0.25, -0.5]);
  });

  it("passes drag speed to the dragged pose", () => {
    const { controller, frame, setClock } = makeController();
    setClock(0);
    controller.setState("dragged", 0);
    controller.dragVelocityX = 900;
    // sin(5 * 2π / 5) = 0: the sway is at rest.
    expect(frame(2 * Math.PI * 0.2).bodyRotation).toBeCloseTo(-18, 9);
  });
});

describe("springs and micro-animations", () => {
  it("lets ears and tail trail the pose and land exactly on it", () => {
    const { controller, frame, setClock } = makeController();
    quiet(controller);
    setClock(0);
    controller.setState("sleep", 0);
    let pose = frame(FRAME);
    expect(pose.leftEarRotate).toBeGreaterThan(-22);
    for (let t = 2 * FRAME; t < 4; t += FRAME) pose = frame(t);
    expect([pose.leftEarRotate, pose.rightEarRotate]).toEqual([-22, 22]);
  });

  it("blinks once, then schedules the next blink 2.5 to 6 s later", () => {
    const { controller, frame } = makeController(() => 0.5);
    controller.nextEarTwitchTime = Infinity;
    expect(frame(1.99).eyeType).toBe("normal");
    expect([frame(2).eyeType, frame(2.13).eyeType, frame(2.14).eyeType]).toEqual([
      "sleep",
      "sleep",
      "normal",
    ]);
    expect(controller.nextBlinkTime).toBeCloseTo(2.14 + 2.5 + 0.5 * 3.5, 9);
  });

  it("blinks twice when the dice say so", () => {
    const { controller, frame } = makeController(() => 0.1);
    controller.nextEarTwitchTime = Infinity;
    const eyes = [2, 2.1, 2.15, 2.21, 2.225, 2.355, 2.365].map((t) => frame(t).eyeType);
    expect(eyes).toEqual(["sleep", "sleep", "normal", "normal", "sleep", "sleep", "normal"]);
  });

  it("never blinks while the eyes are not open, and blinks at once when they open", () => {
    const { controller, frame, setClock } = makeController();
    controller.nextEarTwitchTime = Infinity;
    setClock(0);
    controller.setState("sleep", 0);
    let t = 0;
    for (; t < 12; t += FRAME) {
      frame(t);
      expect(controller.isBlinking).toBe(false);
    }
    setClock(t);
    controller.setState("idle", 0.2);
    // While the sleeping eyes still show in the first half of the blend.
    expect(frame(t + 0.05).eyeType).toBe("sleep");
    expect(controller.isBlinking).toBe(false);
    expect(frame(t + 0.11).eyeType).toBe("sleep");
    expect(controller.blinkStartTime).toBeCloseTo(t + 0.11, 9);
  });

  it("twitches the left ear on top of the spring", () => {
    const still = makeController();
    const twitchy = makeController();
    still.controller.nextEarTwitchTime = Infinity;
    for (const { controller } of [still, twitchy]) controller.nextBlinkTime = Infinity;
    let calm: PetPose = still.frame(0);
    let twitched: PetPose = twitchy.frame(0);
    for (let t = FRAME; t <= 4.5; t += FRAME) {
      calm = still.frame(t);
      twitched = twitchy.frame(t);
    }
    calm = still.frame(4.5 + 0.0275);
    twitched = twitchy.frame(4.5 + 0.0275);
    expect(twitchy.controller.earTwitchStartTime).toBeGreaterThan(4.48);
    const e = 4.5275 - twitchy.controller.earTwitchStartTime;
    const a = 7 * Math.sin((e / 0.22) * 4 * Math.PI);
    expect(twitched.leftEarRotate - calm.leftEarRotate).toBeCloseTo(a, 9);
    expect(twitched.leftEarFold - calm.leftEarFold).toBeCloseTo(Math.abs(a) / 2, 9);
    expect(twitched.rightEarRotate).toBe(calm.rightEarRotate);
    twitchy.frame(4.8);
    expect(twitchy.controller.isEarTwitching).toBe(false);
    expect(twitchy.controller.nextEarTwitchTime).toBeCloseTo(4.8 + 4 + 0.5 * 6, 9);
  });
});

describe("worn accessory", () => {
  it.each([
    ["sleep", "glasses", "glasses", undefined],
    ["headphones-focus", "winter_hat", "winter_hat", undefined],
    ["typing", "glasses", "laptop_windows", "windows"],
    ["sleep", "none", "sleep-z", undefined],
    ["sleep", null, "sleep-z", undefined],
  ] as const)("%s wearing %s shows %s", (state, worn, shown, laptop) => {
    const { controller, frame, setClock } = makeController();
    controller.setAccessory(worn);
    setClock(1);
    controller.setState(state, 0);
    frame(1.5);
    const pose = frame(2);
    expect([pose.accessory, pose.typingLaptop]).toEqual([shown, laptop]);
  });

  it("drops the worn item at once when typing starts and shows the laptop from halfway", () => {
    const { controller, frame, setClock } = makeController();
    controller.setAccessory("detective_hat");
    expect(frame(1).accessory).toBe("detective_hat");
    setClock(1);
    controller.setState("typing", 1);
    expect(frame(1.2).accessory).toBe("none");
    const half = frame(1.5);
    expect([half.accessory, half.typingLaptop]).toEqual(["laptop_windows", undefined]);
    // The frame that ends the blend is still a blended pose.
    expect(frame(2.1).typingLaptop).toBe(undefined);
    expect(frame(2.2).typingLaptop).toBe("windows");
  });
});
