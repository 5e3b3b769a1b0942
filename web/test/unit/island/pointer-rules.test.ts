import { describe, expect, it } from "vitest";
import type { IslandState } from "../../../src/island/island-state";
import {
  clickAction,
  doubleClickAction,
  escapeAction,
  hoverAction,
  isClickOwnedByView,
  isDoubleClickOwnedByView,
} from "../../../src/island/pointer-rules";

describe("a click on the pill", () => {
  it.each<[IslandState, boolean, IslandState | "toggle-mode" | null]>([
    ["idle", false, "expanded"],
    ["peek", false, "expanded"],
    ["music", false, "music-expanded"],
    ["collapsed", false, "idle"],
    ["expanded", false, null],
    ["timer", false, null],
    ["notification", false, null],
    ["empty-pill", false, "toggle-mode"],
    ["idle", true, "toggle-mode"],
    ["docking", true, "toggle-mode"],
  ])("in %s (pet outside: %s) leads to %s", (state, outside, expected) => {
    expect(clickAction(state, outside)).toBe(expected);
  });

  it.each([
    [".notif-btn", true],
    [".slot-notification", true],
    [".music-btn", true],
    [".chip-btn", true],
    ["button", true],
    ["input", true],
    ["select", true],
    ["textarea", true],
    [".slot-expanded", true],
    [".slot-shelf", true],
    [".slot-clipboard", true],
    [".slot-music-expanded", true],
    [".slot-volume", true],
    [".slot-hud", true],
    [".slot-memo", true],
    [".slot-idle", false],
    [".slot-timer", false],
    [".slot-collapsed", false],
  ])("inside %s belongs to the view: %s", (selector, owned) => {
    const outer = document.createElement(selector.startsWith(".") ? "div" : selector);
    if (selector.startsWith(".")) outer.className = selector.slice(1);
    const inner = document.createElement("span");
    outer.appendChild(inner);
    expect(isClickOwnedByView(inner)).toBe(owned);
  });
});

describe("a double click on the pill", () => {
  it.each<[IslandState, IslandState | null]>([
    ["idle", "collapsed"],
    ["peek", "collapsed"],
    ["collapsed", "idle"],
    ["expanded", null],
    ["shelf", null],
    ["music-expanded", null],
    ["volume", null],
    ["hud", null],
  ])("in %s leads to %s", (state, expected) => {
    expect(doubleClickAction(state)).toBe(expected);
  });

  it.each([
    ["slot-expanded", true],
    ["slot-shelf", true],
    ["slot-music-expanded", true],
    ["slot-clipboard", false],
    ["slot-hud", false],
  ])("inside %s belongs to the view: %s", (cls, owned) => {
    const outer = document.createElement("div");
    outer.className = cls;
    outer.appendChild(document.createElement("span"));
    expect(isDoubleClickOwnedByView(outer.firstChild)).toBe(owned);
  });
});

describe("Escape", () => {
  it.each<[IslandState, boolean, IslandState | null]>([
    ["music-expanded", true, "music"],
    ["music-expanded", false, "idle"],
    ["expanded", false, "idle"],
    ["shelf", false, "idle"],
    ["clipboard", false, "idle"],
    ["memo", false, "idle"],
    ["volume", false, "idle"],
    ["hud", false, "idle"],
    ["context", false, "idle"],
    ["notification", false, "idle"],
    ["notification-actions", false, "idle"],
    ["idle", false, null],
    ["timer", false, null],
    ["music", true, null],
    ["collapsed", false, null],
  ])("from %s (music playing: %s) leads to %s", (state, playing, expected) => {
    expect(escapeAction(state, playing)).toBe(expected);
  });
});

describe("hovering", () => {
  it.each<[IslandState, boolean, IslandState | null]>([
    ["idle", true, "peek"],
    ["collapsed", true, "peek"],
    ["timer", true, null],
    ["peek", false, "idle"],
    ["idle", false, null],
    ["expanded", false, null],
  ])("%s, pointer entering %s: %s", (state, entering, expected) => {
    expect(hoverAction(state, entering)).toBe(expected);
  });
});
