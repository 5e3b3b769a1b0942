import { afterEach, describe, expect, it, vi } from "vitest";
import type { PelkoInternals } from "../../../src/bridge/host";
import { paintChannel, renderingPath } from "../../../src/bridge/host-paint";
import { installFakeHost } from "../fake-host";

afterEach(() => {
  delete window.__PELKO__;
  delete window.__PELKO_INTERNALS__;
});

describe("host painting", () => {
  it.each([
    [{ rendering: "software" }, "software"],
    [{ rendering: "composited" }, "composited"],
    [{ rendering: "Software" }, "composited"],
    [{}, "composited"],
    [null, "composited"],
    [undefined, "composited"],
  ])("internals %j draw the page %s", (internals, path) => {
    // Whatever the host put there, including values of the wrong shape.
    window.__PELKO_INTERNALS__ = internals as PelkoInternals | undefined;
    expect(renderingPath(window)).toBe(path);
  });

  it("reaches the host's painting as it is when told, and nothing where there is none", () => {
    const paint = paintChannel(window);
    expect(() => paint({ moving: true })).not.toThrow();
    const { host } = installFakeHost();
    expect(() => paint({ moving: true })).not.toThrow();
    host.paint = vi.fn();
    paint({ shapes: [1, 2, 3, 4, 0] });
    expect(host.paint).toHaveBeenCalledWith({ shapes: [1, 2, 3, 4, 0] });
  });
});
