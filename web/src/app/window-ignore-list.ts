// The stored list of processes whose windows the pet never walks on.
import type { AppBridge } from "../bridge/app-bridge";
import type { Bus } from "../bus/event-bus";
import { Feature } from "../lifecycle/feature";
import { defineSetting, type SettingsStore } from "../settings/settings";

/**
 * Process names whose windows the pet never walks on, stored as one
 * comma-separated text. Read as trimmed, lower-cased names without empty
 * pieces; null (nothing to send) when absent or empty. The page never writes it.
 */
export const WINDOW_IGNORE_LIST = defineSetting<string[] | null>({
  key: "pelko_window_ignore_list",
  defaultValue: null,
  parse: (text) =>
    text === ""
      ? null
      : text
          .split(",")
          .map((name) => name.trim().toLowerCase())
          .filter((name) => name !== ""),
  serialise: (names) => (names === null ? null : names.join(",")),
});

export interface WindowIgnoreListEvents {
  /** A new list of process names; nothing in the page sends it yet. */
  "settings:window-ignore-list-changed": string[];
}

/** Hands the stored ignore list, and every later one, to the desktop services. */
export class WindowIgnoreList extends Feature {
  constructor(
    private readonly bus: Bus<WindowIgnoreListEvents>,
    private readonly bridge: AppBridge,
    private readonly settings: SettingsStore,
  ) {
    super();
  }

  override start(): void {
    const stored = this.settings.get(WINDOW_IGNORE_LIST);
    if (stored) void this.bridge.setWindowIgnoreList(stored);
    this.own(
      this.bus.on("settings:window-ignore-list-changed", (list) => {
        if (Array.isArray(list)) void this.bridge.setWindowIgnoreList(list);
      }),
    );
  }
}
