import { beforeEach, describe, expect, it } from "vitest";
import {
  jsonSetting,
  onOffSetting,
  SettingsStore,
  trueFalseSetting,
  type Setting,
} from "../../../src/settings/settings";
import { WINDOW_IGNORE_LIST } from "../../../src/app/window-ignore-list";

const settings = () => new SettingsStore(localStorage);

/** A storage that refuses every access. */
const refusingStorage = {
  getItem: () => {
    throw new Error("denied");
  },
  setItem: () => {
    throw new Error("denied");
  },
  removeItem: () => {
    throw new Error("denied");
  },
} as unknown as Storage;

beforeEach(() => localStorage.clear());

describe("stored switches", () => {
  // Stored text (null: absent) -> value, for each form and default.
  it.each([
    [
      "on/off, default on",
      onOffSetting("k", true),
      [null, "on", "off", "true", ""],
      [true, true, false, true, true],
    ],
    [
      "on/off, default off",
      onOffSetting("k", false),
      [null, "on", "off", "true", ""],
      [false, true, false, false, false],
    ],
    [
      "true/false, default on",
      trueFalseSetting("k", true),
      [null, "true", "false", "on", ""],
      [true, true, false, false, false],
    ],
    [
      "true/false, default off",
      trueFalseSetting("k", false),
      [null, "true", "false", "on", ""],
      [false, true, false, false, false],
    ],
  ] as [string, Setting<boolean>, (string | null)[], boolean[]][])(
    "%s reads the stored texts",
    (_name, setting, stored, expected) => {
      const read = stored.map((text) => {
        localStorage.clear();
        if (text !== null) localStorage.setItem("k", text);
        return settings().get(setting);
      });
      expect(read).toEqual(expected);
    },
  );

  it("write exactly their own texts", () => {
    const store = settings();
    const written = [onOffSetting("a", true), trueFalseSetting("b", true)].flatMap((setting) =>
      [true, false].map((value) => {
        store.set(setting, value);
        return localStorage.getItem(setting.key);
      }),
    );
    expect(written).toEqual(["on", "off", "true", "false"]);
  });
});

describe("stored records", () => {
  const record = jsonSetting("r", { count: 0 }, (parsed) =>
    typeof (parsed as { count?: unknown })?.count === "number"
      ? (parsed as { count: number })
      : undefined,
  );

  it.each([
    ["absent", null, { count: 0 }],
    ["not JSON", "{count:", { count: 0 }],
    ["refused by the feature", '{"count":"x"}', { count: 0 }],
    ["accepted", '{"count":3}', { count: 3 }],
  ])("%s text reads as %j", (_case, text, expected) => {
    if (text !== null) localStorage.setItem("r", text);
    expect(settings().get(record)).toEqual(expected);
  });

  it("a null value removes the key", () => {
    localStorage.setItem("pelko_window_ignore_list", "a");
    settings().set(WINDOW_IGNORE_LIST, null);
    expect(localStorage.getItem("pelko_window_ignore_list")).toBeNull();
  });
});

describe("a storage that refuses access", () => {
  it("reads defaults and drops writes without throwing", () => {
    const store = new SettingsStore(refusingStorage);
    expect(store.get(onOffSetting("k", true))).toBe(true);
    expect(() => store.set(trueFalseSetting("k", false), true)).not.toThrow();
    expect(() => store.set(WINDOW_IGNORE_LIST, null)).not.toThrow();
    expect(new SettingsStore(null).get(trueFalseSetting("k", true))).toBe(true);
  });
});
