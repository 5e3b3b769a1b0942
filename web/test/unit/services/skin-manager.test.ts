import { beforeEach, describe, expect, it } from "vitest";
import { SkinManager } from "../../../src/services/skin-manager";
import { SKIN_COLOR_PROPERTIES } from "../../../src/services/skin-presets";
import { SettingsStore } from "../../../src/settings/settings";
import spritesheetDemo from "../../../public/skins/spritesheet-demo/skin.json";
import defaultSkinFile from "../../../public/skins/default/skin.json";

const root = () => document.documentElement;
const shownColors = () =>
  Object.fromEntries(
    SKIN_COLOR_PROPERTIES.map(([, prop]) => [prop, root().style.getPropertyValue(prop)]),
  );

/** A storage that refuses every access. */
const refusingStorage = {
  getItem: () => {
    throw new Error("denied");
  },
  setItem: () => {
    throw new Error("denied");
  },
} as unknown as Storage;

/** A skin manager over `storage`, started as the page starts it. */
function startedSkins(storage: Storage): SkinManager {
  const skins = new SkinManager(root(), new SettingsStore(storage));
  skins.start();
  return skins;
}

beforeEach(() => {
  localStorage.clear();
  root().removeAttribute("style");
});

describe("SkinManager", () => {
  it("starts with the stored preset, else the default, without storing anything", () => {
    localStorage.setItem("pelko_selected_skin", "midnight-obsidian");
    expect(startedSkins(localStorage).getCurrentSkin().id).toBe("midnight-obsidian");
    expect(root().style.getPropertyValue("--pet-eye")).toBe("#F8FAFC");
    expect(root().style.getPropertyValue("--pet-eye-highlight")).toBe("#38BDF8");
    expect(root().style.getPropertyValue("--pet-ground-shadow")).toBe("rgba(15, 23, 42, 0.34)");

    localStorage.setItem("pelko_selected_skin", "some-loaded-record");
    expect(startedSkins(localStorage).getCurrentSkin().id).toBe("default-pelko");
    expect(localStorage.getItem("pelko_selected_skin")).toBe("some-loaded-record");
  });

  it("the spritesheet file after Midnight changes only body, belly and outline", () => {
    const skins = startedSkins(localStorage);
    skins.selectSkin("midnight-obsidian");
    const before = shownColors();
    expect(skins.loadFromJson(spritesheetDemo)?.id).toBe("spritesheet-demo");
    // The skin now current is the record applied, frame sheet and all.
    expect(skins.getCurrentSkin()).toEqual(spritesheetDemo);
    const after = shownColors();
    const changed = Object.keys(after).filter((prop) => after[prop] !== before[prop]);
    expect(changed).toEqual(["--pet-body", "--pet-belly", "--pet-outline"]);
    expect(after["--pet-body"]).toBe("#8FE0C8");
    expect(localStorage.getItem("pelko_selected_skin")).toBe("spritesheet-demo");
  });

  it("the default skin file carries the default preset's colours", () => {
    const skins = startedSkins(localStorage);
    expect(defaultSkinFile.colors).toEqual(skins.getPresets()[0].colors);
  });

  it("an unknown id returns null, changes no colour and stores nothing", () => {
    const skins = startedSkins(localStorage);
    const before = shownColors();
    expect(skins.selectSkin("no-such-skin")).toBeNull();
    expect(shownColors()).toEqual(before);
    expect(localStorage.getItem("pelko_selected_skin")).toBeNull();
  });

  it.each([
    ["no colors", { id: "x" }],
    ["colors not an object", { id: "x", colors: "#fff" }],
    ["colors a list", { id: "x", colors: ["#fff"] }],
    ["not an object", "skin"],
  ])("refuses a record with %s and changes nothing", (_case, record) => {
    const skins = startedSkins(localStorage);
    const before = shownColors();
    expect(skins.loadFromJson(record)).toBeNull();
    expect(shownColors()).toEqual(before);
    expect(skins.getCurrentSkin().id).toBe("default-pelko");
    expect(localStorage.getItem("pelko_selected_skin")).toBeNull();
  });

  it("keeps a loaded record's swatch, so the current skin is the record applied", () => {
    const skins = startedSkins(localStorage);
    const record = { ...defaultSkinFile, id: "two-tone", swatch: ["#111111", "#222222"] };
    skins.loadFromJson(record);
    expect(skins.getCurrentSkin()).toEqual(record);
  });

  it("applies only text colours of the known keys", () => {
    const skins = startedSkins(localStorage);
    skins.loadFromJson({
      id: "odd",
      colors: { petBody: 12, petBelly: { x: 1 }, petEye: "#123456", color: "red" },
    });
    expect(root().style.getPropertyValue("--pet-body")).toBe("#A8E8D5");
    expect(root().style.getPropertyValue("--pet-eye")).toBe("#123456");
    expect(root().getAttribute("style")).not.toContain("red");
  });

  it("works with a storage that throws: default skin, recolours all the same", () => {
    const skins = startedSkins(refusingStorage);
    expect(skins.getCurrentSkin().id).toBe("default-pelko");
    expect(skins.selectSkin("sakura-pink")?.id).toBe("sakura-pink");
    expect(root().style.getPropertyValue("--pet-body")).toBe("#FBCFE8");
  });
});
