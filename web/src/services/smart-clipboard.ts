import type { AppBridge } from "../bridge/app-bridge";
import type { Empty, PageBus } from "../bus/bus-events";
import { Feature } from "../lifecycle/feature";
import type { SettingsStore } from "../settings/settings";

export interface ClipboardSuggestion {
  type: "json" | "code" | "translate";
  label: string;
  prompt: string;
  content: string;
  summary: string;
}

export interface SmartClipboardEvents {
  "clipboard:action-suggested": ClipboardSuggestion;
  /** Sent 6 s after a suggestion. */
  "clipboard:action-cleared": Empty;
}

/** Offers an action for text copied anywhere on the desktop. Not built yet. */
export class SmartClipboard extends Feature {
  constructor(
    readonly bus: PageBus,
    readonly bridge: AppBridge,
    readonly settings: SettingsStore,
  ) {
    super();
  }

  /** The suggestion on offer, or null once it has expired. */
  getCurrentSuggestion(): ClipboardSuggestion | null {
    return null;
  }
}
