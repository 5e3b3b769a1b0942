// The island module of the system read-outs: polls the system status and raises the low-battery
// card.
import type { AppBridge } from "../bridge/app-bridge";
import type { SystemStatus } from "../bridge/records";
import type { ActivityItem } from "../island/activity";
import type { SoundEngine } from "../services/sound-engine";
import { defineSetting, jsonSetting, type SettingsStore } from "../settings/settings";
import type { IslandModule, IslandModuleContext } from "./island-module";
import {
  compactText,
  expandedMarkup,
  settingsMarkup,
  STATUS_WIDGET_IDS,
  type StatusWidgetId,
} from "./status-widgets-views";

export { STATUS_WIDGET_IDS, type StatusWidgetId } from "./status-widgets-views";

function isWidgetId(value: unknown): value is StatusWidgetId {
  return typeof value === "string" && (STATUS_WIDGET_IDS as readonly string[]).includes(value);
}

/** The enabled widgets in the order the set holds them; unreadable text leaves all five. */
export const enabledStatusWidgetsSetting = jsonSetting<StatusWidgetId[]>(
  "pelko_enabled_status_widgets",
  [...STATUS_WIDGET_IDS],
  (parsed) => (Array.isArray(parsed) ? parsed.filter(isWidgetId) : undefined),
);

/** The pinned widget as plain text; no key (or an unknown id) means none. */
export const pinnedStatusWidgetSetting = defineSetting<StatusWidgetId | null>({
  key: "pelko_pinned_status_widget",
  defaultValue: null,
  parse: (text) => (isWidgetId(text) ? text : undefined),
  serialise: (id) => id,
});

/** Values each history keeps, oldest first. */
export const HISTORY_LENGTH = 30;
export const LOW_BATTERY_ITEM_ID = "battery_low_alert";
/** Below this a discharging battery puts the card up, once per discharge. */
const LOW_BATTERY_PERCENT = 15;
/** At or above this the card may come again. */
const REARM_PERCENT = 20;

/** The reading until the back end answers; outside the native host it stays. */
export function defaultStatus(): SystemStatus {
  return {
    battery_percent: 85,
    is_charging: false,
    has_battery: true,
    cpu_percent: 12,
    ram_percent: 42,
    ram_free_mb: 8192,
    ram_total_mb: 16384,
    disk_free_gb: 142.5,
    disk_total_gb: 512,
    network_connected: true,
    network_down_kbps: 0,
    network_up_kbps: 0,
  };
}

export function lowBatteryItem(percent: number): ActivityItem {
  return {
    id: LOW_BATTERY_ITEM_ID,
    type: "normal_notif",
    priority: 50,
    islandState: "notification",
    petState: "alert",
    payload: {
      title: "Battery low",
      text: `${percent}% remaining. Please connect power.`,
      appName: "BATTERY",
      appIcon: "internal",
      actions: [],
    },
    autoDismissMs: 12000,
  };
}

function pushBounded(history: number[], value: number): void {
  history.push(value);
  if (history.length > HISTORY_LENGTH) history.shift();
}

const MONITOR_ICON = `<svg width="16" height="16" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"><rect x="2" y="3" width="20" height="14" rx="2"/><line x1="8" y1="21" x2="16" y2="21"/><line x1="12" y1="17" x2="12" y2="21"/></svg>`;

/**
 * The island module of the system read-outs: polls the back end's system
 * status once a second, keeps short histories, puts a low-battery card on
 * the island once per discharge and cheers the pet when mains power returns.
 * Its widget views are drawn only where someone asks for them.
 */
export class StatusWidgetsModule implements IslandModule {
  readonly id = "status";
  readonly name = "Status Widgets";
  readonly icon = MONITOR_ICON;
  readonly priority = 20;
  readonly updateRateHz = 1;

  currentWidgetIndex = 0;
  latestStatus: SystemStatus = defaultStatus();
  readonly cpuHistory: number[] = [];
  readonly ramHistory: number[] = [];
  readonly netDownHistory: number[] = [];
  hasAlertedLowBattery = false;
  lastChargingState: boolean | null = null;
  /** Developer overrides, written into each reading while set. */
  fakeBatteryPercent: number | null = null;
  fakeIsCharging: boolean | null = null;
  fakeCpuPercent: number | null = null;

  private context: IslandModuleContext | null = null;
  /** The stored widget choices, read at their first use. */
  private stored: { pinned: StatusWidgetId | null; enabled: Set<StatusWidgetId> } | null = null;

  constructor(
    private readonly bridge: AppBridge,
    private readonly settings: SettingsStore,
    private readonly sounds: Pick<SoundEngine, "playPurgeSound">,
  ) {}

  /** Only the module manager starts it, with the island's context; it polls at once. */
  start(context: IslandModuleContext): void {
    this.context = context;
    void this.poll();
  }

  stop(): void {
    this.context = null;
  }

  isActive(): boolean {
    return true;
  }

  onTick(): void {
    void this.poll();
  }

  /** One poll; overlapping polls each finish on the reading current when their answer arrives. */
  async poll(): Promise<void> {
    await this.fetchSystemStatus();
    this.applyOverrides();
    const status = this.latestStatus;
    pushBounded(this.cpuHistory, status.cpu_percent);
    pushBounded(this.ramHistory, status.ram_percent);
    pushBounded(this.netDownHistory, status.network_down_kbps);
    this.checkBatteryAlerts();
  }

  /** Replaces the reading with the back end's answer; a failed or empty answer keeps it. */
  async fetchSystemStatus(): Promise<void> {
    if (!this.bridge.isNativeHost) return;
    const answer = await this.bridge.getSystemStatusInfo();
    if (answer && typeof answer === "object" && Object.keys(answer).length > 0) {
      this.latestStatus = answer;
    }
  }

  checkBatteryAlerts(): void {
    const context = this.context;
    const status = this.latestStatus;
    if (!context || !status.has_battery) return;
    const percent = status.battery_percent ?? null;
    const charging = status.is_charging ?? null;
    if (this.lastChargingState === false && charging === true) {
      context.eventBus.emit("pet:action", { type: "state", payload: "happy" });
    }
    this.lastChargingState = charging;
    if (percent === null) return;
    if (percent < LOW_BATTERY_PERCENT && charging !== true) {
      if (this.hasAlertedLowBattery) return;
      this.hasAlertedLowBattery = true;
      context.activityManager.push(lowBatteryItem(percent));
    } else if (percent >= REARM_PERCENT) {
      this.hasAlertedLowBattery = false;
    }
  }

  /** A `StatusWidgetId` that always shows while it is enabled. */
  get pinnedWidgetId(): StatusWidgetId | null {
    return this.storedWidgets().pinned;
  }

  set pinnedWidgetId(id: StatusWidgetId | null) {
    this.storedWidgets().pinned = id;
  }

  get enabledWidgets(): Set<StatusWidgetId> {
    return this.storedWidgets().enabled;
  }

  set enabledWidgets(ids: Set<StatusWidgetId>) {
    this.storedWidgets().enabled = ids;
  }

  getActiveWidgets(): StatusWidgetId[] {
    return STATUS_WIDGET_IDS.filter((id) => this.enabledWidgets.has(id));
  }

  getCurrentWidgetId(): StatusWidgetId {
    const pinned = this.pinnedWidgetId;
    if (pinned !== null && this.enabledWidgets.has(pinned)) return pinned;
    const active = this.getActiveWidgets();
    if (active.length === 0) return "clock";
    const n = active.length;
    return active[((this.currentWidgetIndex % n) + n) % n];
  }

  nextWidget(): void {
    this.stepWidget(1);
  }

  prevWidget(): void {
    this.stepWidget(-1);
  }

  setPinnedWidget(id: StatusWidgetId | null): void {
    this.pinnedWidgetId = id;
    this.settings.set(pinnedStatusWidgetSetting, id);
  }

  isWidgetPinned(id: StatusWidgetId): boolean {
    return this.pinnedWidgetId === id;
  }

  /** The settings list's switch: a widget turned on joins the end of the set. */
  setWidgetEnabled(id: StatusWidgetId, enabled: boolean): void {
    if (enabled) this.enabledWidgets.add(id);
    else this.enabledWidgets.delete(id);
    this.saveSettings();
  }

  loadSettings(): void {
    this.stored = {
      pinned: this.settings.get(pinnedStatusWidgetSetting),
      enabled: new Set(this.settings.get(enabledStatusWidgetsSetting)),
    };
  }

  saveSettings(): void {
    this.settings.set(enabledStatusWidgetsSetting, [...this.enabledWidgets]);
  }

  /**
   * The one-widget line. Redrawing it writes only a text that changed, so a
   * shown line costs nothing while the reading stands still.
   */
  renderCompact(element: HTMLElement, now = new Date()): void {
    let line = element.firstElementChild as HTMLElement | null;
    if (!line?.classList.contains("status-widget-compact")) {
      line = element.ownerDocument.createElement("div");
      line.className = "status-widget-compact";
      element.replaceChildren(line);
    }
    const id = this.getCurrentWidgetId();
    if (line.dataset.widget !== id) line.dataset.widget = id;
    const text = compactText(id, this.latestStatus, now);
    if (line.textContent !== text) line.textContent = text;
    element.onclick = (e) => {
      e.stopPropagation();
      this.nextWidget();
      this.renderCompact(element);
    };
    element.onwheel = (e) => {
      e.preventDefault();
      this.stepWidget(e.deltaY < 0 ? -1 : 1);
      this.renderCompact(element);
    };
  }

  /** The "System Status" card with its purge and pin buttons. */
  renderExpanded(element: HTMLElement): void {
    const current = this.getCurrentWidgetId();
    element.innerHTML = expandedMarkup(this.latestStatus, this.cpuHistory, {
      current,
      pinned: this.isWidgetPinned(current),
    });
    element.onclick = (e) => {
      const button = (e.target as Element).closest<HTMLElement>("[data-status-action]");
      if (!button || !element.contains(button)) return;
      e.stopPropagation();
      if (button.dataset.statusAction === "purge") {
        this.sounds.playPurgeSound();
        void this.bridge.purgeMemory();
      } else if (button.dataset.statusAction === "pin") {
        this.setPinnedWidget(this.isWidgetPinned(current) ? null : current);
        this.renderExpanded(element);
      }
    };
  }

  /** One switch per widget. */
  renderSettings(element: HTMLElement): void {
    element.innerHTML = settingsMarkup(this.enabledWidgets);
    element.onchange = (e) => {
      const input = e.target as HTMLInputElement;
      const id = input.dataset.statusWidget;
      if (isWidgetId(id)) this.setWidgetEnabled(id, input.checked);
    };
  }

  private storedWidgets(): { pinned: StatusWidgetId | null; enabled: Set<StatusWidgetId> } {
    if (this.stored === null) this.loadSettings();
    return this.stored!;
  }

  private applyOverrides(): void {
    const status = this.latestStatus;
    if (this.fakeBatteryPercent !== null) {
      status.battery_percent = this.fakeBatteryPercent;
      status.has_battery = true;
    }
    if (this.fakeIsCharging !== null) status.is_charging = this.fakeIsCharging;
    if (this.fakeCpuPercent !== null) status.cpu_percent = this.fakeCpuPercent;
  }

  private stepWidget(step: 1 | -1): void {
    const n = this.getActiveWidgets().length;
    if (n === 0) return;
    this.currentWidgetIndex = (((this.currentWidgetIndex + step) % n) + n) % n;
  }
}
