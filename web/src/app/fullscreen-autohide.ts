// Hides both page layers while a full-screen application is in front, when the stored switch allows
// it.
import type { AppBridge } from "../bridge/app-bridge";
import type { Bus } from "../bus/event-bus";
import { Feature } from "../lifecycle/feature";
import { onOffSetting, type SettingsStore } from "../settings/settings";

/** Hide both page layers while a full-screen application is in front. */
export const FULLSCREEN_AUTOHIDE = onOffSetting("pelko_fullscreen_autohide", true);

export interface FullscreenAutoHideEvents {
  /** The auto-hide switch changed. */
  "settings:fullscreen-autohide-changed": boolean;
}

/**
 * The body carries `fullscreen-hidden` (which hides both layers) exactly
 * while auto-hide is on and the back end reports a full-screen application.
 * The host knows the switch too: it withdraws the window from the screen on
 * the same rule as soon as it notices the full-screen application, so none
 * of the window's pixels stay on the screen meanwhile.
 */
export class FullscreenAutoHide extends Feature {
  fullscreenAutoHide = true;
  isFullscreenActive = false;

  constructor(
    private readonly body: HTMLElement,
    private readonly bus: Bus<FullscreenAutoHideEvents>,
    private readonly bridge: AppBridge,
    private readonly settings: SettingsStore,
    /** Told whether both layers are hidden now; nothing needs to move meanwhile. */
    private readonly onHiddenChange: (hidden: boolean) => void = () => {},
  ) {
    super();
  }

  override start(): void {
    this.fullscreenAutoHide = this.settings.get(FULLSCREEN_AUTOHIDE);
    void this.bridge.setFullscreenAutoHide(this.fullscreenAutoHide);
    this.own(
      this.bridge.listenToEvent("fullscreen-changed", (active) => {
        this.isFullscreenActive = Boolean(active);
        this.apply();
      }),
    );
    this.own(
      this.bus.on("settings:fullscreen-autohide-changed", (on) => {
        this.fullscreenAutoHide = Boolean(on);
        void this.bridge.setFullscreenAutoHide(this.fullscreenAutoHide);
        this.apply();
      }),
    );
  }

  private apply(): void {
    const hidden = this.fullscreenAutoHide && this.isFullscreenActive;
    this.body.classList.toggle("fullscreen-hidden", hidden);
    this.onHiddenChange(hidden);
  }
}
