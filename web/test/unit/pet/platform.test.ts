import { afterEach, describe, expect, it, vi } from "vitest";
import { detectPlatform, isMacPlatform } from "../../../src/pet";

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
