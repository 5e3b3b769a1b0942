// The developer panel: buttons that force what otherwise only events or time bring about, and a
// frame-rate badge.
import type { KeyboardFocus } from "../app/keyboard-focus";
import type { PetRequestEvents } from "../app/pet-request-events";
import type { AppBridge } from "../bridge/app-bridge";
import type { Bus } from "../bus/event-bus";
import type { ActivityManager } from "../island/activity-manager";
import type { IslandEvents } from "../island/island-events";
import type { StatusWidgetsModule } from "../modules/status-widgets-module";
import type { MoodManager } from "../services/mood-manager";
import type { AppMode } from "../bridge/records";
import type { IslandState } from "../island/island-state";
import { listenDom } from "../lifecycle/disposables";
import { Feature } from "../lifecycle/feature";
import { devPanelSetting, type DebugPanelEvents } from "./debug-panel-events";
import type { TimerEngine, TimerPhase } from "../services/timer-engine";
import { type SettingsStore } from "../settings/settings";
import { buildPanel, FPS_BADGE_ID, MOOD_ID, MOOD_REASON_ID } from "./debug-panel-markup";
import {
  CHIP_SAMPLES,
  generatedNotification,
  sampleMediaState,
  SUMMARY_SAMPLES,
} from "./debug-samples";

/** What the panel asks of the application object. */
export interface DebugPanelDelegate {
  /** The island pet's animation while the pet is in the island, else the free pet's. */
  onSetPetState(state: string): void;
  onSetIslandState(state: IslandState): void;
  /** Shows the sample card of that kind at once. */
  onNotify(kind: string): void;
  onToggleMode(mode: AppMode): void;
  onToggleHitOverlay(): void;
  onToggleSlotOverlay(): void;
  onForceLeaveIsland(): void;
  onForceEnterIsland(): void;
}

/** What the panel uses of the page's services. */
export interface DebugPanelServices {
  eventBus: Bus<DebugPanelEvents & IslandEvents & PetRequestEvents>;
  appBridge: AppBridge;
  keyboardFocus: KeyboardFocus;
  moodManager: MoodManager;
  timerEngine: TimerEngine;
  statusWidgetsModule: StatusWidgetsModule;
  activityManager: ActivityManager;
}

export interface DebugPanelEnvironment {
  win: Window;
  settings: SettingsStore;
  /** The page clock, ms. */
  now(): number;
}

/** The badge is written at most this often, ms. */
const FPS_WINDOW_MS = 500;
/** The panel takes the keyboard while open, so Escape and its shortcut reach it. */
const KEYBOARD_HOLDER = "developer-panel";

const ZOOMS = new Map([
  ["zoom-100", "100%"],
  ["zoom-125", "125%"],
  ["zoom-150", "150%"],
  ["zoom-200", "200%"],
]);

const PHASES = new Map<string, TimerPhase>([
  ["phase-focus", "focus"],
  ["phase-short", "short_break"],
  ["phase-long", "long_break"],
]);

/** The hardware buttons' texts for the pet; their overrides are set in `runTimerHardwareOrAuditButton`. */
const HARDWARE_SAYS = new Map([
  ["battery-low", "Simulating 14% low battery"],
  ["battery-full", "Simulating 100% charging battery"],
  ["cpu-spike", "Simulating 95% CPU spike"],
  ["hw-reset", "Reset to live hardware telemetry"],
]);

/**
 * The developer panel: a floating card of buttons that force what otherwise
 * only events or time bring about, with a frame-rate badge. It opens only
 * while the stored setting allows it.
 */
export class DebugPanel extends Feature {
  readonly el: HTMLElement;
  readonly fpsBadgeEl: HTMLElement;
  isVisible = false;
  frameCount = 0;
  lastFpsTime: number;
  /** Called with the new visibility after every toggle that is not refused. */
  onVisibilityChange: ((visible: boolean) => void) | null = null;
  private readonly moodRefresh = this.ownTimeout();

  constructor(
    private readonly services: DebugPanelServices,
    readonly delegate: DebugPanelDelegate,
    private readonly env: DebugPanelEnvironment,
  ) {
    super();
    const doc = env.win.document;
    this.el = doc.createElement("div");
    this.el.className = "pelko-debug-panel";
    buildPanel(this.el);
    this.fpsBadgeEl = this.find(FPS_BADGE_ID);
    this.lastFpsTime = env.now();
  }

  override start(): void {
    const { win } = this.env;
    const { eventBus, appBridge } = this.services;
    this.lastFpsTime = this.env.now();
    this.own(listenDom(this.el, "click", (e) => this.onClick(e)));
    this.own(
      listenDom(win, "keydown", (e: KeyboardEvent) => {
        if (e.ctrlKey && e.shiftKey && (e.key === "D" || e.key === "d")) {
          e.preventDefault();
          this.toggle();
        } else if (e.key === "Escape" && this.isVisible) {
          e.preventDefault();
          this.toggle(false);
        }
      }),
    );
    this.own(
      appBridge.listenToEvent("hotkey-triggered", (action) => {
        if (action === "toggle-debug") this.toggle();
      }),
    );
    this.own(
      eventBus.on("debug:toggle", (request) =>
        this.toggle(typeof request?.open === "boolean" ? request.open : undefined),
      ),
    );
  }

  isDevPanelEnabled(): boolean {
    return this.env.settings.get(devPanelSetting);
  }

  setDevPanelEnabled(enabled: boolean): void {
    this.env.settings.set(devPanelSetting, enabled);
    if (!enabled && this.isVisible) this.toggle(false);
  }

  /** Opens or closes; opening is refused while the setting does not allow it. */
  toggle(open?: boolean): void {
    const wanted = open ?? !this.isVisible;
    if (wanted && !this.isDevPanelEnabled()) return;
    this.isVisible = wanted;
    if (wanted) {
      this.el.classList.add("visible");
      this.refreshMilestone5Info();
      this.services.keyboardFocus.claim(KEYBOARD_HOLDER, this.el);
    } else {
      this.el.classList.remove("visible");
      this.services.keyboardFocus.release(KEYBOARD_HOLDER);
    }
    this.onVisibilityChange?.(this.isVisible);
  }

  /**
   * Counts one frame that ran; at most twice a second writes the rate.
   * Frames the loop skipped while nothing moved are not counted.
   */
  recordFrame(dt: number): void {
    this.frameCount++;
    const now = this.env.now();
    const elapsed = now - this.lastFpsTime;
    if (elapsed < FPS_WINDOW_MS) return;
    const fps = Math.round((this.frameCount * 1000) / elapsed);
    this.fpsBadgeEl.textContent = `${fps} FPS (${(dt * 1000).toFixed(1)}ms)`;
    this.frameCount = 0;
    this.lastFpsTime = now;
  }

  /** Writes the mood and its reason on a later task. */
  refreshMilestone5Info(): void {
    if (this.moodRefresh.pending) return;
    this.moodRefresh.set(0, () => {
      const { mood, reason } = this.services.moodManager.getMoodState();
      this.find(MOOD_ID).textContent = mood;
      this.find(MOOD_REASON_ID).textContent = reason;
    });
  }

  private find(id: string): HTMLElement {
    const el = this.el.querySelector<HTMLElement>(`#${id}`);
    if (!el) throw new Error(`the developer panel lacks #${id}`);
    return el;
  }

  private onClick(e: Event): void {
    const button = e.target instanceof Element ? e.target.closest("button") : null;
    if (!button || !this.el.contains(button)) return;
    this.runButton(button);
  }

  /** Acts by the first rule that matches the button. */
  private runButton(button: HTMLButtonElement): void {
    const { delegate } = this;
    const bus = this.services.eventBus;
    const data = button.dataset;
    if (button.classList.contains("debug-close-btn")) {
      this.toggle(false);
    } else if (data.ctx !== undefined) {
      this.runContext(data.ctx);
    } else if (data.cap !== undefined) {
      if (data.cap === "open") void this.services.appBridge.openRegionCapture();
      else if (data.cap === "fake-ocr") this.showSummary(2);
    } else if (data.island !== undefined) {
      delegate.onSetIslandState(data.island as IslandState);
    } else if (data.handoff !== undefined) {
      if (data.handoff === "leave") delegate.onForceLeaveIsland();
      else if (data.handoff === "enter") delegate.onForceEnterIsland();
    } else if (data.pet !== undefined) {
      delegate.onSetPetState(data.pet);
    } else if (data.notif !== undefined) {
      delegate.onNotify(data.notif);
    } else if (data.media === "play" || data.media === "pause") {
      bus.emit("media:simulate-state", sampleMediaState(data.media === "play"));
    } else if (data.mode !== undefined) {
      delegate.onToggleMode(data.mode as AppMode);
    } else if (data.diag !== undefined) {
      if (data.diag === "hit-overlay") delegate.onToggleHitOverlay();
      else if (data.diag === "slot-overlay") delegate.onToggleSlotOverlay();
    } else if (data.forcemood !== undefined) {
      this.services.moodManager.setMood(data.forcemood, "Forced via developer panel", true);
      this.refreshMilestone5Info();
    } else if (data.m6 !== undefined) {
      this.runTimerHardwareOrAuditButton(data.m6);
    }
  }

  private showSummary(index: 0 | 1 | 2): void {
    this.delegate.onSetIslandState("context");
    this.services.eventBus.emit("context:set-summary", SUMMARY_SAMPLES[index]);
  }

  private runContext(value: string): void {
    const { delegate } = this;
    switch (value) {
      case "e1":
        return this.showSummary(0);
      case "e2":
        return this.showSummary(1);
      case "e3":
        delegate.onSetIslandState("expanded");
        for (const chip of CHIP_SAMPLES) this.services.eventBus.emit("context:attach-chip", chip);
        return;
      case "e4":
        return delegate.onSetIslandState("blocked");
      case "e5":
        return delegate.onSetIslandState("answer-ready");
      case "consent":
        return delegate.onSetIslandState("consent");
    }
  }

  private say(text: string): void {
    this.services.eventBus.emit("pet:say", { text });
  }

  /**
   * The timer, hardware, layout-audit and sample-card buttons (`data-m6`): each
   * forces what time, the hardware or the back end would otherwise bring.
   */
  private runTimerHardwareOrAuditButton(value: string): void {
    const { timerEngine, statusWidgetsModule: status, eventBus } = this.services;
    const body = this.env.win.document.body;
    if (value === "timer-10x" || value === "timer-60x") {
      const factor = value === "timer-10x" ? 10 : 60;
      timerEngine.fastForward(factor);
      this.say(`Timer fast-forwarded ${factor}x`);
    } else if (value === "timer-end") {
      timerEngine.triggerEndNow();
      this.say("Triggered timer end");
    } else if (PHASES.has(value)) {
      timerEngine.forcePhase(PHASES.get(value)!);
      eventBus.emit("island:request-state", "timer");
    } else if (HARDWARE_SAYS.has(value)) {
      if (value === "battery-low" || value === "battery-full") {
        const full = value === "battery-full";
        status.fakeBatteryPercent = full ? 100 : 14;
        status.fakeIsCharging = full;
      } else if (value === "cpu-spike") {
        status.fakeCpuPercent = 95;
      } else {
        status.fakeBatteryPercent = null;
        status.fakeIsCharging = null;
        status.fakeCpuPercent = null;
      }
      status.onTick();
      this.say(HARDWARE_SAYS.get(value)!);
    } else if (value === "stress-toggle") {
      const on = body.classList.toggle("ui-stress-mode");
      this.say(on ? "UI Stress Strings Enabled" : "UI Stress Strings Disabled");
    } else if (ZOOMS.has(value)) {
      body.style.setProperty("zoom", ZOOMS.get(value)!);
    } else {
      const item = generatedNotification(value, Date.now());
      if (item) this.services.activityManager.push(item);
    }
  }
}
