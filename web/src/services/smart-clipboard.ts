// Suggestions for copied text: watches the clipboard and offers what fits.
import type { AppBridge } from "../bridge/app-bridge";
import { requireHost } from "../bridge/host";
import type { Bus, Empty } from "../bus/event-bus";
import { everyMs } from "../lifecycle/timeouts";
import { Feature } from "../lifecycle/feature";
import { onOffSetting, type SettingsStore } from "../settings/settings";
import { classifyText, type ClipboardSuggestion } from "./clipboard-classifier";

export type { ClipboardSuggestion } from "./clipboard-classifier";
export { classifyText } from "./clipboard-classifier";

/** Suggestions for copied text; only read, so they are on unless it holds "off". */
export const SMART_CLIPBOARD = onOffSetting("pelko_smart_clipboard", true);

export interface SmartClipboardEvents {
  "clipboard:action-suggested": ClipboardSuggestion;
  /** Sent 6 s after a suggestion. */
  "clipboard:action-cleared": Empty;
}

const POLL_MS = 1200;
const SUGGESTION_MS = 6000;
const MIN_LENGTH = 5;
const MAX_LENGTH = 35000;

/**
 * Offers an action for text copied anywhere on the desktop: it hears the
 * back end's copy event and, inside the desktop shell, also polls the
 * clipboard, since the event misses copies the watcher cannot see.
 */
export class SmartClipboard extends Feature {
  private lastHash = "";
  private enabled = true;
  private currentAction: ClipboardSuggestion | null = null;
  private readonly dismissTimeout = this.ownTimeout();

  constructor(
    readonly bus: Bus<SmartClipboardEvents>,
    readonly bridge: AppBridge,
    readonly settings: SettingsStore,
    private readonly win: Window = window,
  ) {
    super();
  }

  override start(): void {
    this.enabled = this.settings.get(SMART_CLIPBOARD);
    this.own(
      this.bridge.listenToEvent("clipboard-copied", (text) => {
        if (this.enabled && typeof text === "string" && text !== "") this.processCopiedText(text);
      }),
    );
    // The switch is read once, so a page with suggestions off never polls.
    if (this.enabled && this.bridge.isNativeHost) {
      this.own(everyMs(POLL_MS, () => void this.poll()));
    }
  }

  /** Straight to the host: the bridge's read falls back to the web clipboard, which must not be polled. */
  private async poll(): Promise<void> {
    try {
      const text = await requireHost(this.win).core.invoke("tools_read_clipboard", {});
      if (typeof text === "string" && text.trim().length > 3) this.processCopiedText(text);
    } catch {
      // The clipboard may be busy or hold no text; the next poll tries again.
    }
  }

  /** Where both feeds meet: the same text from both, or copied twice, is handled once. */
  processCopiedText(text: string): void {
    const content = text.trim();
    if (content.length < MIN_LENGTH || content.length > MAX_LENGTH) return;
    const hash = `${content.length}_${content.slice(0, 30)}_${content.slice(-30)}`;
    if (hash === this.lastHash) return;
    this.lastHash = hash;

    const action = classifyText(content);
    if (!action) return;
    this.currentAction = action;
    this.bus.emit("clipboard:action-suggested", action);
    this.dismissTimeout.set(SUGGESTION_MS, () => this.clearAction());
  }

  getCurrentAction(): ClipboardSuggestion | null {
    return this.currentAction;
  }

  /** The suggestion on offer, or null once it has expired (the hub's name for it). */
  getCurrentSuggestion(): ClipboardSuggestion | null {
    return this.currentAction;
  }

  clearAction(): void {
    this.dismissTimeout.cancel();
    this.currentAction = null;
    this.bus.emit("clipboard:action-cleared", {});
  }

  classifyText(text: string): ClipboardSuggestion | null {
    return classifyText(text);
  }
}
