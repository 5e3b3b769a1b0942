import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { KeyboardFocus } from "../../../src/app/keyboard-focus";
import { installFakeHost } from "../fake-host";
import { bootPage, settle, takeDownPages } from "../page-harness";

describe("keyboard claims", () => {
  it("each claim asks for the focus; the keyboard goes back once the last holder releases it", () => {
    const calls: string[] = [];
    const keyboard = new KeyboardFocus({
      focusMainWindow: async () => void calls.push("focus"),
      releaseMainWindowFocus: async () => void calls.push("release"),
    });
    keyboard.claim("island");
    keyboard.claim("island");
    keyboard.claim("developer-panel");
    keyboard.release("island");
    expect(calls).toEqual(["focus", "focus", "focus"]);
    keyboard.release("developer-panel");
    keyboard.release("developer-panel");
    keyboard.release("never-claimed");
    expect(calls).toEqual(["focus", "focus", "focus", "release"]);
    expect(keyboard.isClaimed()).toBe(false);
  });
});

describe("when the page gives the keyboard back", () => {
  beforeEach(() => localStorage.clear());
  afterEach(takeDownPages);

  /** A page on a fake host; `focusCalls` lists its focus commands since the last look. */
  async function boot() {
    const host = installFakeHost();
    const page = bootPage();
    await settle();
    const focusCalls = () => {
      const calls = host.invoke.mock.calls
        .map(([cmd]) => cmd)
        .filter((cmd) => cmd === "focus_main_window" || cmd === "release_main_window_focus")
        .map((cmd) => (cmd === "focus_main_window" ? "focus" : "release"));
      host.invoke.mockClear();
      return calls;
    };
    focusCalls();
    const escape = () => window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" }));
    const click = (id: string) => document.getElementById(id)!.click();
    return { ...page, host, focusCalls, escape, click };
  }

  it("a typing view asks for the keyboard as it opens and gives it back as it closes, however it closes", async () => {
    const { island, host, focusCalls, escape, click } = await boot();
    const closings: [string, () => void][] = [
      ["Escape", escape],
      ["the memo's close button", () => click("btn-memo-close")],
      ["the quick-note shortcut again", () => host.push("hotkey-triggered", "quick-note")],
    ];
    for (const [how, close] of closings) {
      host.push("hotkey-triggered", "quick-note");
      expect(island.getState()).toBe("memo");
      close();
      expect(island.getState(), how).toBe("idle");
      expect(focusCalls(), how).toEqual(["focus", "release"]);
    }

    // The hub opened by a click on the pill, closed by its collapse button.
    island.el.click();
    expect(island.getState()).toBe("expanded");
    click("btn-collapse-island");
    expect(focusCalls()).toEqual(["focus", "release"]);
  });

  it("moving between typing views keeps the keyboard; a view that interrupts one gives it back", async () => {
    const { island, focusCalls } = await boot();
    for (const state of ["expanded", "memo", "shelf", "clipboard", "expanded"] as const)
      island.setState(state);
    expect(focusCalls()).toEqual(["focus", "focus", "focus", "focus", "focus"]);
    island.setState("volume");
    expect(focusCalls()).toEqual(["release"]);
    // Views that take no typing neither ask for the keyboard nor give it back.
    for (const state of ["peek", "idle", "music", "notification", "idle"] as const)
      island.setState(state);
    expect(focusCalls()).toEqual([]);
  });

  it("the developer panel and the island share the keyboard", async () => {
    const { app, island, focusCalls } = await boot();
    vi.spyOn(app.debugPanel, "isDevPanelEnabled").mockReturnValue(true);
    app.debugPanel.toggle(true);
    island.setState("memo");
    island.setState("idle");
    expect(focusCalls()).toEqual(["focus", "focus"]);
    app.debugPanel.toggle(false);
    expect(focusCalls()).toEqual(["release"]);
  });
});
