import { afterEach, describe, expect, it, vi } from "vitest";
import { EventBus } from "../../../src/bus/event-bus";

type TestEvents = { ping: number; other: string };

afterEach(() => vi.restoreAllMocks());

describe("EventBus", () => {
  it("does nothing for a name without handlers, or after clear", () => {
    const bus = new EventBus<TestEvents>();
    expect(() => bus.emit("ping", 1)).not.toThrow();
    const handler = vi.fn();
    bus.on("ping", handler);
    bus.clear();
    bus.emit("ping", 2);
    expect(handler).not.toHaveBeenCalled();
  });

  it("holds a function once per name; its remover works once and only once", () => {
    const bus = new EventBus<TestEvents>();
    const handler = vi.fn();
    const remove = bus.on("ping", handler);
    bus.on("ping", handler);
    bus.emit("ping", 1);
    expect(handler).toHaveBeenCalledTimes(1);

    remove();
    bus.emit("ping", 2);
    expect(handler).toHaveBeenCalledTimes(1);

    // A second call of the old remover must not drop a newer subscription.
    bus.on("ping", handler);
    remove();
    bus.emit("ping", 3);
    expect(handler).toHaveBeenLastCalledWith(3);
  });

  it("logs a throwing handler and still runs the others, in subscription order", () => {
    const bus = new EventBus<TestEvents>();
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const calls: string[] = [];
    const boom = new Error("boom");
    bus.on("ping", () => calls.push("first"));
    bus.on("ping", () => {
      throw boom;
    });
    bus.on("ping", (n) => calls.push(`third ${n}`));

    expect(() => bus.emit("ping", 7)).not.toThrow();
    expect(calls).toEqual(["first", "third 7"]);
    expect(error).toHaveBeenCalledTimes(1);
    expect(error).toHaveBeenCalledWith('[EventBus] Error in handler for event "ping":', boom);
  });

  it("sees subscriptions change during an emission", () => {
    const bus = new EventBus<TestEvents>();
    const late = vi.fn();
    const skipped = vi.fn();
    let removeSkipped = () => {};
    bus.on("ping", () => {
      bus.on("ping", late);
      removeSkipped();
    });
    removeSkipped = bus.on("ping", skipped);
    bus.emit("ping", 1);
    expect(late).toHaveBeenCalledWith(1);
    expect(skipped).not.toHaveBeenCalled();
  });
});
