import { afterEach, describe, expect, it, vi } from "vitest";
import { PetRenderer, createBuiltInStates, detectPlatform, isMacPlatform } from "../../../src/pet";

afterEach(() => vi.unstubAllGlobals());

describe("detectPlatform", () => {
  it.each([
    [{ userAgent: "Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)", platform: "MacIntel" }, "macos"],
    [{ userAgent: "Mozilla/5.0 (Windows NT 10.0; Win64; x64)", platform: "Win32" }, "windows"],
    [{ userAgent: "Mozilla/5.0 (X11; Linux x86_64)", platform: "Linux x86_64" }, "linux"],
    // The client-hint platform wins over the legacy one; "mac" is checked first.
    [
      { userAgent: "Mozilla/5.0 (X11)", platform: "Win32", userAgentData: { platform: "macOS" } },
      "macos",
    ],
    [
      { userAgent: "Mozilla/5.0 (X11; Linux)", userAgentData: { platform: "" }, platform: "" },
      "linux",
    ],
    [{ userAgent: "Mozilla/5.0 (X11; FreeBSD amd64)", platform: "FreeBSD" }, "windows"],
    [{}, "windows"],
  ])("%j -> %s", (nav, expected) => {
    vi.stubGlobal("navigator", nav);
    expect(detectPlatform()).toBe(expected);
    expect(isMacPlatform()).toBe(expected === "macos");
  });

  it("answers windows without a navigator", () => {
    vi.stubGlobal("navigator", undefined);
    expect(detectPlatform()).toBe("windows");
  });
});

describe("the typing pet's laptop", () => {
  const WINDOWS_SQUARES = ["#f25022", "#7fba00", "#00a4ef", "#ffb900"];

  function emblemColours(renderer: PetRenderer, id: string): string[] {
    const laptop = renderer.svg.querySelector(`#${id}`)!;
    return [...laptop.querySelectorAll("rect")].map((rect) =>
      (rect.getAttribute("style") ?? "").replace(/^fill:([^;]*).*$/, "$1"),
    );
  }

  it.each([
    ["Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15", "Linux x86_64", "linux"],
    ["Mozilla/5.0 (Windows NT 10.0; Win64; x64)", "Win32", "windows"],
    ["Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)", "MacIntel", "macos"],
  ])("under %s is the %s one", (userAgent, platform, laptop) => {
    vi.stubGlobal("navigator", { userAgent, platform });
    const typing = createBuiltInStates().find((state) => state.name === "typing")!;
    typing.enter(0);
    const pose = typing.update(0.5, 0.016, {
      cursorNormX: 0,
      cursorNormY: 0,
      dragVelocityX: 0,
      dragVelocityY: 0,
      impactVelocity: 0,
    });
    expect([pose.typingLaptop, pose.accessory]).toEqual([laptop, `laptop_${laptop}`]);
  });

  it("shows the four squares only on the Windows one", () => {
    const renderer = new PetRenderer();
    expect(emblemColours(renderer, "acc-laptop-windows")).toEqual(
      expect.arrayContaining(WINDOWS_SQUARES),
    );
    for (const id of ["acc-laptop-linux", "acc-laptop-macos"]) {
      const colours = emblemColours(renderer, id);
      expect(
        colours.filter((colour) => WINDOWS_SQUARES.includes(colour)),
        id,
      ).toEqual([]);
    }
  });
});
