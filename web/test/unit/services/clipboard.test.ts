import { describe, expect, it, vi } from "vitest";
import { AppBridge } from "../../../src/bridge/app-bridge";
import type { BusEvents, PageBus } from "../../../src/bus/bus-events";
import { EventBus } from "../../../src/bus/event-bus";
import { ClipboardHistory } from "../../../src/services/clipboard-history";
import { classifyText, SmartClipboard } from "../../../src/services/smart-clipboard";
import { SettingsStore } from "../../../src/settings/settings";
import { installFakeHost } from "../fake-host";
import { useFixedClock } from "./fixed-clock";

const settings = () => new SettingsStore(localStorage);
const ENGLISH = "please check the build log because it failed twice today";

useFixedClock(new Date(2024, 2, 7, 12, 0));

describe("classifyText", () => {
  it.each([
    ['{"a": 1, "b": [1, 2]}', "json", "Aşağıdakı JSON məlumatını"],
    ["[1, 2, 3]", "json", "Aşağıdakı JSON məlumatını"],
    ['{"a": 1, "b": 2,}', "json", "Aşağıdakı JSON strukturundakı xətaları"],
    ['{"a": 1', null, ""],
    ["{ nope }", null, ""],
    ["const x = 1;\nconsole.info(x)", "code", "Aşağıdakı proqram kodunda"],
    ["const x = 1", null, ""],
    ["see ```\nls -la\n``` here", "code", ""],
    ["items.map((x) => {\n return x;\n})", "code", ""],
    ["<div>hi</DIV> then console.log(1)", "code", ""],
    [ENGLISH, "translate", "Aşağıdakı mətni"],
    ["I think the build failed again today, sorry", null, ""],
    ["i think the build failed again today, sorry", "translate", ""],
    ["Bu gün hava çox gözəldir və biz gəzməyə getdik", null, ""],
    ["Эта функция нужна для проверки входных данных", "translate", ""],
    ["Эта функция нужнадля проверки входных данных ок", null, ""],
    ["ДЛЯ проверки входных данных нужна эта функция", "translate", ""],
    ["thesis theorem thermal thread thrive thumbs", null, ""],
  ])("classifies %j as %s", (text, type, lead) => {
    const suggestion = classifyText(text);
    expect(suggestion?.type ?? null).toBe(type);
    if (suggestion) expect(suggestion.prompt.startsWith(lead)).toBe(true);
  });

  it("builds the label, prompt and summary around the trimmed text", () => {
    const json = `  {"k": "${"v".repeat(80)}"}  `;
    expect(classifyText(json)).toEqual({
      type: "json",
      label: "Formatla və səliqəyə sal",
      prompt: `Aşağıdakı JSON məlumatını oxunaqlı və səliqəli şəkildə formatla, sintaksisini yoxla:\n\n\`\`\`json\n${json.trim()}\n\`\`\``,
      content: json.trim(),
      summary: json.trim().slice(0, 60),
    });
    expect(classifyText(ENGLISH)).toMatchObject({
      label: "Azərbaycan dilinə tərcümə et",
      prompt: `Aşağıdakı mətni təbii, dəqiq və səlis Azərbaycan dilinə tərcümə et:\n\n"${ENGLISH}"`,
    });
    expect(classifyText("let a = 1;\nlet b = 2;")?.prompt).toBe(
      "Aşağıdakı proqram kodunda mümkün xətaları, optimizasiya yollarını yoxla və qısa izah et:\n\n```\nlet a = 1;\nlet b = 2;\n```",
    );
  });
});

describe("SmartClipboard", () => {
  function startedClipboard(hostAnswers?: Record<string, unknown>) {
    const host = hostAnswers ? installFakeHost(hostAnswers) : null;
    if (host) window.__PELKO_INTERNALS__ = {};
    const bus: PageBus = new EventBus<BusEvents>();
    const events: [string, unknown][] = [];
    bus.on("clipboard:action-suggested", (s) => events.push(["suggested", s.type]));
    bus.on("clipboard:action-cleared", (p) => events.push(["cleared", p]));
    const clipboard = new SmartClipboard(bus, new AppBridge(window), settings(), window);
    clipboard.start();
    return { clipboard, events, host };
  }

  it("hears copies once, ignores short ones and withdraws the suggestion after 6 s", () => {
    const { clipboard, events, host } = startedClipboard({});
    host!.push("clipboard-copied", " [12] ");
    expect(events).toEqual([]);
    host!.push("clipboard-copied", "[1,2,3]");
    host!.push("clipboard-copied", "  [1,2,3]  ");
    expect(events).toEqual([["suggested", "json"]]);
    expect(clipboard.getCurrentAction()?.content).toBe("[1,2,3]");
    expect(clipboard.getCurrentSuggestion()).toBe(clipboard.getCurrentAction());
    vi.advanceTimersByTime(5999);
    expect(clipboard.getCurrentAction()).not.toBeNull();
    vi.advanceTimersByTime(1);
    expect(clipboard.getCurrentAction()).toBeNull();
    expect(clipboard.getCurrentSuggestion()).toBeNull();
    expect(events).toEqual([
      ["suggested", "json"],
      ["cleared", {}],
    ]);
  });

  it("keeps the suggestion on offer when a later copy suggests nothing, and offers A again after B", () => {
    const { clipboard, events } = startedClipboard();
    clipboard.processCopiedText("[1,2,3]");
    vi.advanceTimersByTime(3000);
    clipboard.processCopiedText("plain words");
    expect(clipboard.getCurrentAction()?.type).toBe("json");
    vi.advanceTimersByTime(3000);
    expect(clipboard.getCurrentAction()).toBeNull();
    clipboard.processCopiedText("[1,2,3]");
    expect(events.filter(([kind]) => kind === "suggested")).toHaveLength(2);
  });

  it("restarts the 6 s when a new suggestion comes", () => {
    const { clipboard } = startedClipboard();
    clipboard.processCopiedText("[1,2,3]");
    vi.advanceTimersByTime(4000);
    clipboard.processCopiedText(ENGLISH);
    vi.advanceTimersByTime(4000);
    expect(clipboard.getCurrentAction()?.type).toBe("translate");
    vi.advanceTimersByTime(2000);
    expect(clipboard.getCurrentAction()).toBeNull();
  });

  it("polls the host's clipboard every 1200 ms inside the desktop shell", async () => {
    const { clipboard, host } = startedClipboard({ tools_read_clipboard: '{"a":1}' });
    expect(host!.invoke).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1200);
    expect(host!.invoke).toHaveBeenCalledWith("tools_read_clipboard", {});
    expect(clipboard.getCurrentAction()?.content).toBe('{"a":1}');
    await vi.advanceTimersByTimeAsync(2400);
    expect(host!.invoke).toHaveBeenCalledTimes(3);
    clipboard.dispose();
    await vi.advanceTimersByTimeAsync(5000);
    expect(host!.invoke).toHaveBeenCalledTimes(3);
  });

  it("does nothing while switched off", async () => {
    localStorage.setItem("pelko_smart_clipboard", "off");
    const { clipboard, events, host } = startedClipboard({ tools_read_clipboard: '{"a":1}' });
    host!.push("clipboard-copied", '{"b":2}');
    await vi.advanceTimersByTimeAsync(3000);
    expect(host!.invoke).not.toHaveBeenCalled();
    expect(events).toEqual([]);
    expect(clipboard.getCurrentAction()).toBeNull();
  });

  it("ignores a refused clipboard read", async () => {
    const { clipboard, host } = startedClipboard({
      tools_read_clipboard: new Error("Unable to access clipboard"),
    });
    await vi.advanceTimersByTimeAsync(2400);
    expect(host!.invoke).toHaveBeenCalledTimes(2);
    expect(clipboard.getCurrentAction()).toBeNull();
  });
});

describe("ClipboardHistory", () => {
  const history = () => {
    const h = new ClipboardHistory(settings());
    h.start();
    return h;
  };

  it("keeps 15 texts, unique, newest first, and refuses empty and long ones", () => {
    const h = history();
    expect(h.add("   ")).toBeNull();
    expect(h.add("x".repeat(4001))).toBeNull();
    for (let i = 1; i <= 16; i++) {
      vi.advanceTimersByTime(1000);
      h.add(` text ${i} `);
    }
    expect(h.getAll().map((e) => e.text)).toEqual(
      Array.from({ length: 15 }, (_, i) => `text ${16 - i}`),
    );
    vi.advanceTimersByTime(1000);
    const again = h.add("text 5")!;
    expect(again.copiedAt).toBe(Date.now());
    expect(h.getAll()[0].id).toBe(again.id);
    expect(h.getAll()).toHaveLength(15);
    expect(JSON.parse(localStorage.getItem("pelko_clipboard_history_v1")!)).toEqual(h.getAll());
  });

  it("sorts pinned entries first, keeps them on clear, and drops a newcomer when all 15 are pinned", () => {
    const h = history();
    for (let i = 1; i <= 15; i++) {
      vi.advanceTimersByTime(1000);
      h.add(`pin ${i}`);
    }
    const oldest = h.getAll()[14];
    h.togglePin(oldest.id);
    expect(h.getAll()[0]).toMatchObject({ text: "pin 1", pinned: true });
    h.clearUnpinned();
    expect(h.getAll().map((e) => e.text)).toEqual(["pin 1"]);
    for (let i = 2; i <= 15; i++) {
      vi.advanceTimersByTime(1000);
      h.togglePin(h.add(`pinned ${i}`)!.id);
    }
    expect(h.add("one too many")).toBeNull();
    expect(h.getAll()).toHaveLength(15);
    expect(h.getAll().every((e) => e.pinned)).toBe(true);
    h.remove(oldest.id);
    expect(h.getAll()).toHaveLength(14);
  });

  it("loads only a stored list, its first 15 entries, dropping entries without a text", () => {
    localStorage.setItem("pelko_clipboard_history_v1", '{"not":"a list"}');
    expect(history().getAll()).toEqual([]);
    const entries = [
      { id: "a", text: "kept", pinned: false, copiedAt: 1 },
      { id: "b", pinned: false, copiedAt: 2 },
      { id: "c", text: 42, pinned: false, copiedAt: 3 },
      null,
    ];
    localStorage.setItem("pelko_clipboard_history_v1", JSON.stringify(entries));
    expect(
      history()
        .getAll()
        .map((e) => e.id),
    ).toEqual(["a"]);
    const many = Array.from({ length: 20 }, (_, i) => ({
      id: `${i}`,
      text: `${i}`,
      pinned: false,
      copiedAt: 0,
    }));
    localStorage.setItem("pelko_clipboard_history_v1", JSON.stringify(many));
    expect(history().getAll()).toHaveLength(15);
    // Adding to a list whose entries lacked texts no longer fails.
    expect(history().add("fresh")).not.toBeNull();
  });
});
