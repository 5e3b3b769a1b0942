import type { AppBridge } from "../bridge/app-bridge";
import type { PageBus } from "../bus/bus-events";

export interface ClipboardSuggestion {
  type: "json" | "code" | "translate";
  label: string;
  prompt: string;
  content: string;
  summary: string;
}

/** Offers an action for text copied anywhere on the desktop. Not built yet. */
export class SmartClipboard {
  constructor(
    readonly bus: PageBus,
    readonly bridge: AppBridge,
    readonly storage: Storage | null,
  ) {}

  /** The suggestion on offer, or null once it has expired. */
  getCurrentSuggestion(): ClipboardSuggestion | null {
    return null;
  }
}
