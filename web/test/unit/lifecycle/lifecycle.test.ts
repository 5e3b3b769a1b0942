import { describe, expect, it, vi } from "vitest";
import { Disposables } from "../../../src/lifecycle/disposables";
import { Feature, FeatureList } from "../../../src/lifecycle/feature";
import { Timeout } from "../../../src/lifecycle/timeouts";

describe("Disposables", () => {
  it("undoes in reverse order, once, past a disposer that throws; later additions at once", () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const undone: string[] = [];
    const owned = new Disposables();
    owned.add(() => undone.push("first"));
    owned.add(() => {
      throw new Error("broken");
    });
    owned.add(() => undone.push("last"));
    owned.dispose();
    owned.dispose();
    expect(undone).toEqual(["last", "first"]);
    expect(error).toHaveBeenCalledTimes(1);

    owned.add(() => undone.push("late"));
    expect(undone).toEqual(["last", "first", "late"]);
    error.mockRestore();
  });
});

describe("FeatureList", () => {
  it("starts in order of adding and disposes the started features in reverse", () => {
    const log: string[] = [];
    class Named extends Feature {
      constructor(private readonly name: string) {
        super();
      }
      override start(): void {
        log.push(`start ${this.name}`);
        this.own(() => log.push(`dispose ${this.name}`));
      }
    }
    const list = new FeatureList();
    list.add(new Named("a"));
    list.add(new Named("b"));
    list.start();
    list.dispose();
    expect(log).toEqual(["start a", "start b", "dispose b", "dispose a"]);

    const unstarted = new FeatureList();
    unstarted.add(new Named("c"));
    unstarted.dispose();
    unstarted.start();
    expect(log).toHaveLength(4);
  });
});

describe("Timeout", () => {
  it("keeps one pending call: setting again replaces it, and a call may set the next", () => {
    vi.useFakeTimers();
    try {
      const calls: string[] = [];
      const timeout = new Timeout();
      timeout.set(100, () => calls.push("replaced"));
      timeout.set(100, () => {
        calls.push("first");
        // Pending no longer while its own call runs, so the call can schedule the next one.
        expect(timeout.pending).toBe(false);
        timeout.set(50, () => calls.push("second"));
      });
      vi.advanceTimersByTime(100);
      expect(calls).toEqual(["first"]);
      expect(timeout.pending).toBe(true);
      vi.advanceTimersByTime(50);
      expect(calls).toEqual(["first", "second"]);
      expect(timeout.pending).toBe(false);
    } finally {
      vi.useRealTimers();
    }
  });

  it("is cancelled with the feature that owns it, started or not", () => {
    vi.useFakeTimers();
    try {
      const fired: string[] = [];
      class Owner extends Feature {
        readonly timeout = this.ownTimeout();
      }
      for (const start of [true, false]) {
        const owner = new Owner();
        if (start) owner.start();
        owner.timeout.set(10, () => fired.push(String(start)));
        owner.dispose();
        expect(owner.timeout.pending).toBe(false);
      }
      vi.advanceTimersByTime(100);
      expect(fired).toEqual([]);
    } finally {
      vi.useRealTimers();
    }
  });
});
