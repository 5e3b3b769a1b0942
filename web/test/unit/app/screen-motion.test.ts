import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { PaintMessage } from "../../../src/bridge/host-paint";
import { ScreenMotion } from "../../../src/app/screen-motion";
import { deferredTasks } from "../deferred-tasks";

let sent: PaintMessage[];
let endTask: () => void;
let motion: ScreenMotion;

beforeEach(() => {
  document.body.innerHTML =
    '<div id="island-viewport"><div class="pelko-island"><span class="inner"><b></b></span></div>' +
    '<div class="card"></div></div><div id="free-viewport"><div class="pet"></div></div>';
  sent = [];
  const tasks = deferredTasks();
  endTask = tasks.endTask;
  motion = new ScreenMotion((message) => sent.push(message), document, tasks.defer);
  motion.start();
});

afterEach(() => motion.dispose());

function end(selector: string, type = "transitionend") {
  document.querySelector(selector)!.dispatchEvent(new Event(type, { bubbles: true }));
}

describe("screen motion", () => {
  it("says moving when the first reason starts and stopped once the last ends", () => {
    motion.setMoving("pet", true);
    motion.setMoving("pill", true);
    motion.setMoving("pet", true);
    expect(sent).toEqual([{ moving: true }]);
    motion.setMoving("pet", false);
    motion.setMoving("pet", false);
    endTask();
    expect(sent).toEqual([{ moving: true }]);
    motion.setMoving("pill", false);
    expect(sent).toEqual([{ moving: true }]);
    endTask();
    expect(sent).toEqual([{ moving: true }, { moving: false }]);
    // A reason that never started ends nothing.
    motion.setMoving("star", false);
    endTask();
    expect(sent).toHaveLength(2);
  });

  it.each([
    ["the pill itself", ".pelko-island", "transitionend", 1],
    ["a card beside the pill", ".card", "transitioncancel", 1],
    ["the free pet", ".pet", "animationend", 1],
    ["the layer", "#free-viewport", "animationcancel", 1],
    ["something inside the pill", ".inner", "transitionend", 0],
    ["something deep inside the pill", "b", "animationend", 0],
  ])("an ended change on %s is told %i time(s)", (_case, selector, type, told) => {
    end(selector, type);
    expect(sent).toEqual([]);
    endTask();
    expect(sent).toEqual(Array(told).fill({ moving: false }));
  });

  it("many ends in one task are told once, and again in the next task", () => {
    for (const selector of [".pelko-island", ".card", ".pet", ".card"]) end(selector);
    endTask();
    end(".card", "animationend");
    endTask();
    expect(sent).toEqual([{ moving: false }, { moving: false }]);
  });

  it("an end while something moves fast is not told; the motion's own end is, once", () => {
    motion.setMoving("pet", true);
    end(".card");
    endTask();
    expect(sent).toEqual([{ moving: true }]);
    end(".card");
    motion.setMoving("pet", false);
    end(".pet");
    endTask();
    expect(sent).toEqual([{ moving: true }, { moving: false }]);
  });

  it("a motion that starts again before the task ends says nothing of the end", () => {
    motion.setMoving("pet", true);
    motion.setMoving("pet", false);
    motion.setMoving("pet", true);
    endTask();
    expect(sent).not.toContainEqual({ moving: false });
  });

  it("disposed, it hears no ends", () => {
    motion.dispose();
    end(".card");
    endTask();
    expect(sent).toEqual([]);
  });
});
