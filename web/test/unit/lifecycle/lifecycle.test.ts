import { describe, expect, it, vi } from "vitest";
import { Disposables } from "../../../src/lifecycle/disposables";
import { Feature, FeatureList } from "../../../src/lifecycle/feature";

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
