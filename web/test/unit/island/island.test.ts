import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { PageServices } from "../../../src/app/page-services";
import { IslandStateSizes, type IslandState } from "../../../src/island/island-state";
import { installFakeHost } from "../fake-host";
import type { manualFrames } from "../app/manual-frames";
import { bootPage, settle, takeDownPages } from "../page-harness";
import { mediaState } from "./island-page";

let frames: ReturnType<typeof manualFrames>;

function boot(prepare?: (services: PageServices) => void) {
  const page = bootPage(prepare);
  frames = page.frames;
  const activeSlots = () =>
    [...page.content.container.querySelectorAll(".island-slot.active")].map((el) =>
      [...el.classList].find((c) => c.startsWith("slot-")),
    );
  return { ...page, activeSlots };
}

beforeEach(() => {
  localStorage.clear();
});

afterEach(takeDownPages);

describe("island controller states", () => {
  const ALL_SIZED = Object.keys(IslandStateSizes) as IslandState[];

  it.each(ALL_SIZED)("%s: data attribute, classes and spring targets", (state) => {
    const { island } = boot();
    island.setState(state);
    const { width, height, radius } = IslandStateSizes[state as keyof typeof IslandStateSizes];
    expect(island.el.dataset.state).toBe(state);
    expect(island.el.classList.contains(`state-${state}`)).toBe(true);
    expect(island.el.classList.contains("state-idle")).toBe(state === "idle");
    expect(island.el.classList.contains("expanded")).toBe(state === "expanded");
    expect(island.getTargetSize()).toEqual({ width, height, radius });
  });

  it("a state without a size takes the idle size, the idle slot and its own pet state", () => {
    const { island, activeSlots, app } = boot();
    island.setState("consent");
    expect(island.getTargetSize()).toEqual(IslandStateSizes.idle);
    expect(activeSlots()).toEqual(["slot-idle"]);
    expect(app.islandAnimController.getStateName()).toBe("curious");
  });

  it("grows on its springs from 172 x 44 to the state's size", () => {
    const { island } = boot();
    expect(island.el.style.width).toBe("172px");
    island.setState("expanded");
    for (let i = 0; i < 400; i += 1) frames.step(16);
    const { width, height, borderRadius } = island.el.style;
    expect([width, height, borderRadius].map(parseFloat)).toEqual([408, 472, 28]);
    expect(parseFloat(island.ambientGlowEl.style.width)).toBe(408);
  });

  it("leaving a notification state says so once; moving between the two says nothing", () => {
    const { island, heard, watch } = boot();
    watch("island:notification-dismissed");
    island.setState("notification");
    island.setState("notification-actions");
    island.setState("notification");
    expect(heard).toEqual([]);
    island.setState("idle");
    island.setState("timer");
    expect(heard).toEqual([["island:notification-dismissed", {}]]);
  });

  it("notify shows the card with actions at 376 x 114 and returns to idle after 6.5 s", () => {
    vi.useFakeTimers();
    const { island, content, heard, watch } = boot();
    watch("island:notification-appeared");
    const card = {
      title: "Build done",
      actions: [
        { id: "a", label: "Open" },
        { id: "b", label: "Later" },
      ],
    };
    island.notify(card);
    expect(island.getState()).toBe("notification-actions");
    expect(island.getTargetSize()).toEqual(IslandStateSizes["notification-actions"]);
    expect(content.getCurrentNotification()).toBe(card);
    expect(heard).toEqual([["island:notification-appeared", { isFocusMode: false }]]);
    vi.advanceTimersByTime(6500);
    expect(island.getState()).toBe("idle");

    island.notify({ title: "Again" });
    island.setState("expanded");
    vi.advanceTimersByTime(6500);
    expect(island.getState()).toBe("expanded");
  });

  it("an outside behaviour of hide hides the pill without a state change, at once when changed", () => {
    const { island, bus } = boot();
    island.setOutside(true);
    expect(island.getState()).toBe("empty-pill");
    expect(island.el.classList.contains("empty-outside")).toBe(true);
    localStorage.setItem("pelko_outside_behavior", "hide");
    bus.emit("settings:outside-behavior-changed", "hide");
    expect(island.el.classList.contains("hidden-outside")).toBe(true);
    island.setOutside(false);
    expect(island.el.className).not.toMatch(/outside|docking-ready/);
    expect(island.getState()).toBe("idle");
  });

  it("tints the music glow with whole-number colours and paces the page while music plays", () => {
    const { island, frames } = boot();
    vi.spyOn(island.musicParticles, "getPrimaryRgb").mockReturnValue({
      r: 12.6,
      g: 200.2,
      b: 99.5,
    });
    island.setMusicAmbient(mediaState({ is_playing: true, title: "Song" }));
    expect(island.ambientGlowEl.classList.contains("active")).toBe(true);
    expect(island.ambientGlowEl.style.getPropertyValue("--glow-rgb")).toMatch(/^\d+, \d+, \d+$/);
    expect(frames.paces.get("music")).toBe(30);
    island.setMusicAmbient({ is_playing: false });
    expect(island.ambientGlowEl.classList.contains("active")).toBe(false);
    expect(frames.paces.size).toBe(0);
  });
});

describe("pointer and keys on the pill", () => {
  it("a click expands, a double click inside the hub changes nothing, Escape closes", () => {
    const { island, app } = boot();
    const idleSlot = island.el.querySelector(".slot-idle")!;
    idleSlot.dispatchEvent(new MouseEvent("click", { bubbles: true }));
    expect(island.getState()).toBe("expanded");
    island.el
      .querySelector(".subview-hub")!
      .dispatchEvent(new MouseEvent("dblclick", { bubbles: true }));
    expect(island.getState()).toBe("expanded");
    expect(app.petLocation).toBe("inIsland");
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" }));
    expect(island.getState()).toBe("idle");
  });

  it("buttons inside the island keep their clicks to themselves", () => {
    const { island } = boot();
    island.setState("expanded");
    const outer = vi.fn();
    island.el.addEventListener("click", outer);
    (island.el.querySelector("#btn-pet-dance") as HTMLElement).click();
    expect(outer).not.toHaveBeenCalled();
    expect(island.getState()).toBe("expanded");
  });

  it("hovering an idle pill peeks and leaving goes back", () => {
    const { island } = boot();
    island.el.dispatchEvent(new MouseEvent("mouseenter"));
    expect(island.getState()).toBe("peek");
    island.el.dispatchEvent(new MouseEvent("mouseleave"));
    expect(island.getState()).toBe("idle");
  });
});

describe("activity routing", () => {
  it("a push reaches the controller and its slot before push returns", () => {
    const { services, island, content, activeSlots, app } = boot();
    services.activityManager.push({
      id: "t",
      type: "running_timer",
      islandState: "timer",
      petState: "headphones-focus",
    });
    expect(island.getState()).toBe("timer");
    expect(content.currentSlotName).toBe("timer");
    expect(activeSlots()).toEqual(["slot-timer"]);
    expect(app.islandAnimController.getStateName()).toBe("headphones-focus");
  });

  it("an open memo ignores a normal notification but not a volume read-out", () => {
    const { services, island } = boot();
    island.setState("memo");
    services.activityManager.push({ id: "n", type: "normal_notif", islandState: "notification" });
    expect(island.getState()).toBe("memo");
    expect(services.activityManager.getCurrent()?.id).toBe("n");
    services.activityManager.push({ id: "v", type: "volume_hud", islandState: "volume" });
    expect(island.getState()).toBe("volume");
  });

  it("a notification item shows its own payload on the card", () => {
    const { services, content } = boot();
    content.setNotification({ title: "old" });
    const payload = { title: "new" };
    services.activityManager.push({
      id: "n",
      type: "normal_notif",
      islandState: "notification",
      payload,
    });
    expect(content.getCurrentNotification()).toBe(payload);
  });

  it("a timer restored as running is shown once start-up ends", () => {
    localStorage.setItem(
      "pelko_active_timer",
      JSON.stringify({ mode: "countdown", state: "running", targetEndTime: Date.now() + 60_000 }),
    );
    const { island, content, services } = boot();
    expect(island.getState()).toBe("timer");
    expect(content.container.querySelector(".slot-timer .timer-time-display")?.textContent).toBe(
      services.timerEngine.getFormattedTime(),
    );
  });
});

describe("content slots", () => {
  it.each([
    ["collapsed", ["slot-collapsed"]],
    ["empty-pill", []],
    ["docking", []],
    ["idle", ["slot-idle"]],
    ["peek", ["slot-idle"]],
    ["notification", ["slot-notification"]],
    ["expanded", ["slot-expanded"]],
    ["timer", ["slot-timer"]],
    ["music", ["slot-music"]],
    ["music-expanded", ["slot-music-expanded"]],
    ["volume", ["slot-volume"]],
    ["hud", ["slot-hud"]],
    ["shelf", ["slot-shelf"]],
    ["clipboard", ["slot-clipboard"]],
    ["memo", ["slot-memo"]],
    ["no-such-state", ["slot-idle"]],
  ])("showSlot(%s) shows %j and keeps the name", (name, shown) => {
    const { content, activeSlots } = boot();
    content.showSlot(name);
    expect(content.currentSlotName).toBe(name);
    expect(activeSlots()).toEqual(shown);
    const faded = content.container.querySelectorAll(".island-slot.fade-out").length;
    expect(faded).toBe(12 - shown.length);
  });

  it("builds twelve slots in order with the pet anchors where the pet sits", () => {
    const { content } = boot();
    const slots = [...content.container.children].map((el) => ({
      name: [...el.classList].find((c) => c.startsWith("slot-")),
      anchor: el.firstElementChild?.classList.contains("slot-left-pet-anchor") ?? false,
    }));
    expect(slots).toEqual([
      { name: "slot-collapsed", anchor: true },
      { name: "slot-idle", anchor: true },
      { name: "slot-notification", anchor: true },
      { name: "slot-expanded", anchor: false },
      { name: "slot-timer", anchor: true },
      { name: "slot-music", anchor: true },
      { name: "slot-music-expanded", anchor: false },
      { name: "slot-volume", anchor: true },
      { name: "slot-hud", anchor: true },
      { name: "slot-shelf", anchor: false },
      { name: "slot-clipboard", anchor: false },
      { name: "slot-memo", anchor: false },
    ]);
    // Before any notification its slot holds the card's parts with neutral texts.
    const card = content.container.querySelector(".slot-notification");
    const parts = [...card!.querySelectorAll("[class]")].map((el) => [
      el.className,
      el.textContent!.replace(/\s+/g, ""),
    ]);
    expect(card!.firstElementChild!.className).toBe("slot-left-pet-anchor notif-face-anchor");
    expect(parts.slice(1)).toEqual([
      ["notif-body", "NotificationNotification✕"],
      ["notif-header", "NotificationNotification✕"],
      ["notif-source-badge", "Notification"],
      ["notif-app-icon", ""],
      ["notif-app-name", "Notification"],
      ["notif-text-col", "Notification"],
      ["notif-title", "Notification"],
      ["notif-subtitle", ""],
      ["notif-dismiss-btn", "✕"],
      ["notif-actions", ""],
    ]);
    expect(card!.querySelector<HTMLElement>(".notif-actions")!.style.display).toBe("none");
    expect(card!.querySelector(".notif-dismiss-btn")!.getAttribute("title")).toBe("Dismiss");
  });

  it("switches hub tabs: one tab button and one sub-view active, size 408 x 472", () => {
    const { content, island } = boot();
    island.setState("expanded");
    for (const tab of ["tools", "settings", "hub"]) {
      (content.container.querySelector(`[data-tab="${tab}"]`) as HTMLElement).click();
      const active = [
        ...content.container.querySelectorAll(".hub-tab-btn.active, .expanded-subview.active"),
      ];
      expect(active.map((el) => el.id)).toEqual([
        tab === "hub" ? "tab-btn-pet" : `tab-btn-${tab}`,
        `subview-${tab}`,
      ]);
      expect(content.expandedSubView).toBe(tab);
      expect(island.getState()).toBe("expanded");
    }
  });

  it("relabels every keyed element when the language changes", () => {
    const { content } = boot();
    const label = () => content.container.querySelector("#btn-water-drink")?.textContent;
    content.applyUiTranslations("en");
    expect(label()).toBe("+1 Glass");
    content.applyUiTranslations("ru");
    expect(label()).not.toBe("+1 Glass");
    expect(content.container.querySelector("#btn-pet-chase")?.textContent).not.toBe("Chase Cursor");
    content.applyUiTranslations("xx");
    expect(localStorage.getItem("pelko_ui_language")).toBe("ru");
  });

  it("shows the pet name as text, never as markup", () => {
    const { content, services } = boot();
    vi.spyOn(services.wellnessManager, "getPetName").mockReturnValue(
      "<img src=x onerror=alert(1)>",
    );
    content.syncPetNameUI();
    const name = content.container.querySelector("#expanded-pet-name")!;
    expect(name.textContent).toBe("<img src=x onerror=alert(1)>");
    expect(name.querySelector("img")).toBeNull();
  });
});

describe("tray and hot keys", () => {
  it("the tray's start action runs a 25-minute countdown named Pomodoro, replacing a running one", async () => {
    const host = installFakeHost();
    const { island, services } = boot();
    await settle();
    services.timerEngine.startCountdown(60, "Tea");
    host.push("tray-action", "start-pomodoro");
    expect(island.getState()).toBe("timer");
    expect(services.timerEngine.getLabel()).toBe("Pomodoro");
    expect(services.timerEngine.getRemainingSec()).toBe(1500);
    expect(services.timerEngine.isFocusModeActive()).toBe(true);
    host.push("tray-action", "stop-timer");
    expect(services.timerEngine.getState()).toBe("idle");
    expect(island.getState()).toBe("idle");
    host.push("tray-action", "toggle-quiet");
    expect(services.moodManager.isQuietMode()).toBe(true);
  });

  it.each([
    ["quick-note", "idle", "hub", "memo", "hub"],
    ["quick-note", "memo", "hub", "idle", "hub"],
    ["open-settings", "idle", "hub", "expanded", "settings"],
    ["open-settings", "expanded", "hub", "expanded", "settings"],
    ["open-settings", "expanded", "settings", "idle", "settings"],
    ["toggle-hub", "expanded", "settings", "expanded", "hub"],
    ["toggle-hub", "expanded", "hub", "idle", "hub"],
    ["toggle-hub", "timer", "hub", "expanded", "hub"],
    ["clipboard-history", "idle", "hub", "clipboard", "hub"],
    ["clipboard-history", "clipboard", "hub", "idle", "hub"],
  ])("%s in %s (tab %s) leads to %s (tab %s)", async (action, state, tab, toState, toTab) => {
    const host = installFakeHost();
    const { island, content } = boot();
    await settle();
    content.switchSubView(tab);
    island.setState(state as IslandState);
    host.push("hotkey-triggered", action);
    expect(island.getState()).toBe(toState);
    expect(content.expandedSubView).toBe(toTab);
  });

  it("open-settings from the back end opens the hub on the Settings tab", async () => {
    const host = installFakeHost();
    const { island, content } = boot();
    await settle();
    host.push("open-settings", null);
    expect(island.getState()).toBe("expanded");
    expect(content.expandedSubView).toBe("settings");
  });
});
