import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { AppNotification } from "../../../src/bridge/records";
import type { IslandNotification } from "../../../src/island/notification";
import { glyphFor, resolveAppIcon } from "../../../src/island/views/app-icons";
import {
  NotificationRenderer,
  type NotificationLayout,
} from "../../../src/island/views/notification-renderer";
import { installFakeHost } from "../fake-host";
import { bootPage, settle, takeDownPages } from "../page-harness";

const boot = bootPage;

beforeEach(() => localStorage.clear());

afterEach(takeDownPages);

function handlers() {
  return { onDismiss: vi.fn(), onAction: vi.fn(), onClick: vi.fn() };
}

function draw(
  notification: IslandNotification,
  layout: NotificationLayout | string = "island-inside",
  hideContent = false,
) {
  const el = document.createElement("div");
  document.body.appendChild(el);
  const h = handlers();
  NotificationRenderer.render(el, notification, layout, h, hideContent);
  return { el, h };
}

const click = (el: Element | null) =>
  el!.dispatchEvent(new MouseEvent("click", { bubbles: true, cancelable: true }));

describe("resolveAppIcon", () => {
  it.each([
    ["Discord", undefined, "discord"],
    ["Microsoft Edge", undefined, "edge"],
    ["Visual Studio Code", undefined, "code"],
    ["Gmail", undefined, "mail"],
    ["BATTERY", "internal", "pelko"],
    ["Some Unknown Tool", undefined, "generic"],
    ["Windows PowerShell", undefined, "terminal"],
    ["Google Chrome", undefined, "chrome"],
    ["Telegram Desktop", undefined, "telegram"],
    ["Slack", undefined, "slack"],
    ["WhatsApp", undefined, "whatsapp"],
    ["Spotify", undefined, "spotify"],
    ["Thunderbird", undefined, "mail"],
    ["Calendar", undefined, "calendar"],
    ["Antigravity", undefined, "antigravity"],
    // The key, when given, is matched instead of the name; the first rule wins.
    ["Discord", "spotify", "spotify"],
    ["Discord", "", "discord"],
    ["Antigravity Terminal", undefined, "antigravity"],
    ["Terminal Mail", undefined, "terminal"],
    [null, null, "generic"],
  ])("%s with key %s gets the %s glyph", (name, key, glyph) => {
    expect(glyphFor(name, key)).toBe(glyph);
    const svg = new DOMParser().parseFromString(resolveAppIcon(name, key), "image/svg+xml");
    const root = svg.documentElement;
    expect(root.getAttribute("data-glyph")).toBe(glyph);
    expect([root.getAttribute("width"), root.getAttribute("height")]).toEqual(["22", "22"]);
    expect(root.getAttribute("viewBox")).toBe("0 0 24 24");
  });

  it("two neutral glyphs on one page use gradients of their own", () => {
    const ids = [resolveAppIcon("a"), resolveAppIcon("b")].map(
      (markup) => /id="([^"]+)"/.exec(markup)![1],
    );
    expect(ids[0]).not.toBe(ids[1]);
  });
});

describe("NotificationRenderer", () => {
  it("island-inside: the pet slot, the badge, the texts, the actions and the dismiss button", () => {
    const { el } = draw({
      appName: "Discord",
      title: "New message",
      text: "hello there",
      actions: [
        { id: "reply", label: "Reply", primary: true },
        { id: "mute", label: "Mute" },
      ],
    });
    const row = el.querySelector(".island-layout.has-pelko-slot")!;
    expect([...row.children].map((c) => [c.className, (c as HTMLElement).dataset.slot])).toEqual([
      ["island-slot-pelko", "pelkoSlot"],
      ["island-slot-content", "content"],
      ["island-slot-trailing", "trailing"],
    ]);
    expect(el.querySelector(".island-slot-pelko")!.childElementCount).toBe(0);
    const badge = el.querySelector(".notif-header > .notif-source-badge")!;
    expect(badge.getAttribute("title")).toBe("Discord");
    expect(badge.querySelector(".notif-app-icon [data-glyph]")!.getAttribute("data-glyph")).toBe(
      "discord",
    );
    expect(badge.querySelector(".notif-app-label")!.textContent).toBe("Discord");
    const title = el.querySelector(".notif-text-col > .notif-title")!;
    const line = el.querySelector(".notif-text-col > .notif-subtitle")!;
    expect([title.textContent, title.getAttribute("title")]).toEqual([
      "New message",
      "New message",
    ]);
    expect([line.textContent, line.getAttribute("title")]).toEqual(["hello there", "hello there"]);
    const actions = el.querySelector<HTMLElement>(".island-slot-content > .notif-actions")!;
    expect(actions.style.display).toBe("flex");
    expect(
      [...actions.querySelectorAll<HTMLElement>("button")].map((b) => [
        b.className,
        b.dataset.actionId,
        b.textContent,
      ]),
    ).toEqual([
      ["notif-btn primary", "reply", "Reply"],
      ["notif-btn secondary", "mute", "Mute"],
    ]);
    const dismiss = el.querySelector(".island-slot-trailing > #notif-dismiss-btn")!;
    expect(dismiss.className).toBe("notif-dismiss-btn");
    expect(dismiss.getAttribute("title")).toBe("Dismiss");
    expect(dismiss.getAttribute("aria-label")).toBe("Dismiss notification");
    expect(dismiss.textContent).toBe("✕");
  });

  it.each([
    // layout, root, present, absent
    [
      "island-inside",
      ".island-layout.has-pelko-slot",
      [".notif-source-badge", "#notif-dismiss-btn"],
      [".notif-outside-layout"],
    ],
    [
      "island-outside",
      ".island-layout.pelko-less",
      [".notif-outside-layout .notif-large-icon-anchor", ".notif-app-label", "#notif-dismiss-btn"],
      [".island-slot-pelko", ".notif-source-badge"],
    ],
    [
      "free-card",
      ".free-notif-row",
      [".notif-app-icon", "#notif-dismiss-btn[title=Dismiss]"],
      [".notif-btn", ".notif-actions", "[aria-label]"],
    ],
    [
      "collapsed",
      ".collapsed-notif-peek",
      [".notif-collapsed-icon"],
      ["#notif-dismiss-btn", ".notif-btn"],
    ],
  ])("%s draws %s", (layout, root, present, absent) => {
    const { el } = draw(
      { appName: "Slack", title: "T", actions: [{ id: "a", label: "A" }] },
      layout,
    );
    expect(el.firstElementChild!.matches(root)).toBe(true);
    for (const selector of present) expect(el.querySelector(selector), selector).not.toBeNull();
    for (const selector of absent) expect(el.querySelector(selector), selector).toBeNull();
  });

  it("an unknown layout leaves the element as it was; no actions hides the action row", () => {
    const { el } = draw({ title: "T" }, "sideways");
    expect(el.innerHTML).toBe("");
    const { el: plain } = draw({ title: "T" });
    expect(plain.querySelector<HTMLElement>(".notif-actions")!.style.display).toBe("none");
  });

  it("missing texts fall back; privacy shows only who sent it", () => {
    const { el } = draw({});
    expect(el.querySelector(".notif-app-label")!.textContent).toBe("Notification");
    expect(el.querySelector(".notif-title")!.textContent).toBe("Notification");
    expect(el.querySelector(".notif-subtitle")!.textContent).toBe("");
    const { el: hidden } = draw(
      { appName: "Mail", title: "Secret", text: "code 1234" },
      undefined,
      true,
    );
    expect(hidden.querySelector(".notif-title")!.textContent).toBe("Mail");
    expect(hidden.querySelector(".notif-subtitle")!.textContent).toBe("New notification");
    expect(hidden.textContent).not.toMatch(/Secret|1234/);
  });

  it("outside texts stay text: no element, attribute or handler comes from them", () => {
    const hostile = '<b>&"';
    const { el } = draw({
      appName: '<i onmouseover="x()">app</i>',
      title: hostile,
      text: '<img src=x onerror="window.__pwned=1">',
      actions: [{ id: '"><script>x()</script>', label: "<u>ok</u>" }],
    });
    expect(el.querySelectorAll("b, i, u, script").length).toBe(0);
    expect(el.querySelectorAll("img").length).toBe(0);
    expect(el.querySelector("[onerror], [onmouseover]")).toBeNull();
    const title = el.querySelector(".notif-title")!;
    expect(title.textContent).toBe(hostile);
    expect(title.getAttribute("title")).toBe(hostile);
    expect(el.querySelector<HTMLElement>(".notif-btn")!.dataset.actionId).toBe(
      '"><script>x()</script>',
    );
    expect(el.querySelector(".notif-btn")!.textContent).toBe("<u>ok</u>");
  });

  it("an SVG icon from outside is an image: its markup never reaches the page", () => {
    const svg =
      '<svg xmlns="http://www.w3.org/2000/svg" onload="window.__pwned=1"><script>x()</script></svg>';
    const { el } = draw({ appName: "Evil", appIcon: svg });
    expect(el.querySelector("svg, script, [onload]")).toBeNull();
    const img = el.querySelector<HTMLImageElement>("img.notif-img-icon")!;
    expect(img.getAttribute("src")).toBe(
      `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`,
    );
    expect(img.getAttribute("alt")).toBe("Evil");
  });

  it.each([
    ["data:image/png;base64,AAAA", "img"],
    ["https://example.com/icon.png", "generic"],
    ["http://example.com/discord.png", "generic"],
    ['javascript:alert("discord")', "generic"],
    ["discord", "discord"],
  ])("icon %s shows as %s", (icon, shown) => {
    const { el } = draw({ appName: "Tool", icon });
    const glyph = el.querySelector(".notif-app-icon [data-glyph]");
    if (shown === "img") {
      expect(el.querySelector("img.notif-img-icon")!.getAttribute("src")).toBe(icon);
      expect(glyph).toBeNull();
    } else {
      expect(glyph!.getAttribute("data-glyph")).toBe(shown);
      expect(el.querySelector("img")).toBeNull();
    }
  });

  it("buttons keep their clicks: an action or dismiss never also clicks the card", () => {
    const { el, h } = draw({
      title: "T",
      actions: [
        { id: "go", label: "Go" },
        { id: "", label: "Nothing" },
      ],
    });
    const outer = vi.fn();
    document.body.addEventListener("click", outer);
    const [go, empty] = el.querySelectorAll(".notif-btn");
    click(go);
    click(empty);
    expect(h.onAction.mock.calls).toEqual([["go"]]);
    click(el.querySelector("#notif-dismiss-btn"));
    expect(h.onDismiss).toHaveBeenCalledTimes(1);
    expect(h.onClick).not.toHaveBeenCalled();
    expect(outer).not.toHaveBeenCalled();
    click(el.querySelector(".notif-title"));
    expect(h.onClick).toHaveBeenCalledTimes(1);
    document.body.removeEventListener("click", outer);
  });

  it("each card replaces the element's click handler; none is stacked", () => {
    const el = document.createElement("div");
    const all = [handlers(), handlers(), handlers()];
    for (const h of all) NotificationRenderer.render(el, { title: "T" }, "island-inside", h);
    click(el);
    expect(all.map((h) => h.onClick.mock.calls.length)).toEqual([0, 0, 1]);
  });
});

/** A captured notification as the back end sends it. */
function captured(fields: Partial<AppNotification> = {}): AppNotification {
  return {
    id: "n1",
    title: "New message",
    text: "hello",
    app_name: "Discord",
    app_icon: null,
    aumid: null,
    target: null,
    priority: "normal",
    actions: null,
    timestamp: 0,
    ...fields,
  };
}

const TWO_ACTIONS = [
  { id: "reply", label: "Reply", primary: true },
  { id: "mute", label: "Mute", primary: null },
];

describe("captured notifications", () => {
  async function page() {
    const host = installFakeHost({ focus_app_window: null });
    const p = boot();
    await settle();
    const push = vi.spyOn(p.services.activityManager, "push");
    const card = () => p.content.container.querySelector(".slot-notification")!;
    return { ...p, host, push, card };
  }

  it.each([
    [
      "a normal one",
      {},
      {
        id: "n1",
        type: "normal_notif",
        islandState: "notification",
        burstGroup: "captured:Discord",
      },
      { appName: "Discord", title: "New message", text: "hello" },
    ],
    [
      "an urgent one",
      { priority: "urgent" as const },
      {
        id: "n1",
        type: "urgent_notif",
        islandState: "notification",
        burstGroup: "captured:Discord",
      },
      { appName: "Discord", title: "New message", text: "hello" },
    ],
    [
      "one with actions",
      { actions: TWO_ACTIONS },
      {
        id: "n1",
        type: "normal_notif",
        islandState: "notification-actions",
        burstGroup: "captured:Discord",
      },
      { appName: "Discord", title: "New message", text: "hello", actions: TWO_ACTIONS },
    ],
    [
      "one without name, texts or id",
      { id: "", app_name: null, title: "", text: "", app_icon: "" },
      {
        id: "notif_1700000000000",
        type: "normal_notif",
        islandState: "notification",
        burstGroup: "captured:",
      },
      { appName: "Notification", title: "Notification", text: "" },
    ],
    [
      "one named by its title, with an icon",
      { app_name: "", app_icon: "data:image/bmp;base64,Qk0=" },
      { id: "n1", type: "normal_notif", islandState: "notification", burstGroup: "captured:" },
      {
        appName: "New message",
        appIcon: "data:image/bmp;base64,Qk0=",
        title: "New message",
        text: "hello",
      },
    ],
  ])("%s: drawn and pushed as an activity", async (_name, fields, item, card) => {
    vi.useFakeTimers({ now: 1_700_000_000_000, toFake: ["Date"] });
    const { host, push, content } = await page();
    host.push("system-notification-received", captured(fields));
    expect(content.getCurrentNotification()).toEqual(card);
    expect(push.mock.calls).toEqual([
      [{ ...item, petState: "alert", autoDismissMs: 6500, payload: card }],
    ]);
  });

  it("quiet mode, or no record: nothing drawn, nothing pushed", async () => {
    const { host, push, services, content } = await page();
    host.push("system-notification-received", null);
    host.push("system-notification-received", '{"title":"text, not a record"}');
    services.moodManager.setQuietMode(true);
    host.push("system-notification-received", captured());
    expect(push).not.toHaveBeenCalled();
    expect(content.getCurrentNotification()).toBeNull();
  });

  it("two without an id in the same millisecond keep both items", async () => {
    vi.useFakeTimers({ now: 1_700_000_000_000, toFake: ["Date"] });
    const { host, push, services } = await page();
    host.push("system-notification-received", captured({ id: "" }));
    host.push("system-notification-received", captured({ id: "", title: "second" }));
    const ids = push.mock.calls.map(([item]) => item.id);
    expect(new Set(ids).size).toBe(2);
    expect(
      services.activityManager.getStack().filter((i) => i.type === "normal_notif"),
    ).toHaveLength(2);
  });

  it("a Discord one: its card and an alert pet at 376 x 58, gone after 6.5 s", async () => {
    vi.useFakeTimers();
    const { host, island, card, app } = await page();
    // The start-up greeting, a read-out above any card, comes and goes first.
    vi.advanceTimersByTime(5000);
    host.push("system-notification-received", captured());
    expect(island.getState()).toBe("notification");
    expect(island.getTargetSize()).toEqual({ width: 376, height: 58, radius: 29 });
    expect(card().querySelector("[data-glyph]")!.getAttribute("data-glyph")).toBe("discord");
    expect(card().querySelector(".notif-app-label")!.textContent).toBe("Discord");
    expect(card().querySelector(".notif-title")!.textContent).toBe("New message");
    expect(card().querySelector(".notif-subtitle")!.textContent).toBe("hello");
    expect(app.islandAnimController.getStateName()).toBe("alert");
    vi.advanceTimersByTime(6499);
    expect(island.getState()).toBe("notification");
    vi.advanceTimersByTime(1);
    expect(island.getState()).toBe("idle");
  });

  it("a click on the card asks for the sender's window, then dismisses, even when that fails", async () => {
    const { host, island, card, services } = await page();
    for (const answer of [null, new Error("Couldn't open Discord")]) {
      host.invoke.mockClear();
      host.invoke.mockImplementationOnce(async () => {
        if (answer) throw answer.message;
        return null;
      });
      host.push("system-notification-received", captured());
      click(card().querySelector(".notif-title"));
      expect(host.invoke.mock.calls).toEqual([["focus_app_window", { appName: "Discord" }]]);
      expect(island.getState()).toBe("notification");
      await settle();
      expect(island.getState()).toBe("idle");
      expect(services.activityManager.getCurrent()?.id).toBe("base_idle");
    }
  });

  it("an action click fires neither the card click nor a focus request", async () => {
    const { host, card, island, heard, watch } = await page();
    watch("island:notification-action");
    host.push("system-notification-received", captured({ actions: TWO_ACTIONS }));
    expect(island.getState()).toBe("notification-actions");
    click(card().querySelector('[data-action-id="mute"]'));
    await settle();
    expect(heard).toEqual([["island:notification-action", { actionId: "mute" }]]);
    expect(host.invoke.mock.calls.filter(([cmd]) => cmd === "focus_app_window")).toEqual([]);
    expect(island.getState()).toBe("idle");
  });

  it("the dismiss button takes the card away and collapses the island", async () => {
    const { host, card, island, services } = await page();
    host.push("system-notification-received", captured({ priority: "urgent" }));
    click(card().querySelector("#notif-dismiss-btn"));
    expect(island.getState()).toBe("idle");
    expect(services.activityManager.getStack().map((i) => i.id)).toEqual(["base_idle"]);
  });

  it("water and timer actions go to their owners", async () => {
    const { card, services, content } = await page();
    const addXP = vi.spyOn(services.gamificationManager, "addXP");
    const recordXP = vi.spyOn(services.dailyProductivity, "recordXP");
    const chirp = vi.spyOn(services.soundEngine, "playCuteChirp");
    const timerAction = vi.spyOn(services.timerModule, "handleActionClick");
    const show = (id: string) =>
      services.activityManager.push({
        id: `card-${id}`,
        type: "normal_notif",
        islandState: "notification-actions",
        payload: { title: "T", actions: [{ id, label: id }] },
      });

    show("wellness_drank");
    click(card().querySelector(".notif-btn"));
    expect(addXP).toHaveBeenCalledWith(5, "Drank water");
    expect(recordXP).toHaveBeenCalledWith(5);
    expect(chirp).toHaveBeenCalledWith("happy");
    expect(services.activityManager.getCurrent()?.id).toBe("base_idle");

    for (const id of ["start_break", "start_focus", "add_5", "skip"]) {
      show(id);
      click(card().querySelector(".notif-btn"));
      expect(timerAction).toHaveBeenLastCalledWith(id);
      // The timer module removes its own card.
      expect(services.activityManager.getCurrent()?.id).toBe(`card-${id}`);
      services.activityManager.remove(`card-${id}`);
    }
    expect(content.getCurrentNotification()?.actions?.[0].id).toBe("skip");
  });

  it("the pet is asked to look up unless a focus phase runs with focus mode on", async () => {
    const { content, heard, watch, services } = await page();
    watch("pet:action");
    content.setNotification({ title: "A" });
    vi.spyOn(services.timerEngine, "isFocusModeActive").mockReturnValue(true);
    content.setNotification({ title: "B" });
    expect(heard).toEqual([["pet:action", { type: "state", payload: "alert" }]]);
  });

  it("while the memo is open a normal one is drawn and waits; an urgent one takes the island", async () => {
    const { host, island, content } = await page();
    island.setState("memo");
    host.push("system-notification-received", captured({ id: "a", title: "normal" }));
    expect(island.getState()).toBe("memo");
    expect(content.getCurrentNotification()?.title).toBe("normal");
    host.push(
      "system-notification-received",
      captured({ id: "b", title: "urgent", priority: "urgent" }),
    );
    expect(island.getState()).toBe("notification");
    expect(content.getCurrentNotification()?.title).toBe("urgent");
  });

  it("the outside look draws the card without the pet slot", async () => {
    const { host, card } = await page();
    document.body.classList.add("pelko-outside");
    host.push("system-notification-received", captured());
    expect(card().querySelector(".island-layout.pelko-less")).not.toBeNull();
  });
});
