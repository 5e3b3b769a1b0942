// Everything drawn inside the pill: the slots and the hub, the views in them, and the back-end
// events they follow.
import type { FrameSource } from "../../app/frame-source";
import type { BackendEventName, BackendEvents } from "../../bridge/contract";
import type { HotkeyAction, MediaState, TrayAction } from "../../bridge/records";
import type { PetRequestEvents } from "../../app/pet-request-events";
import type { AppBridge } from "../../bridge/app-bridge";
import type { Bus } from "../../bus/event-bus";
import type { LanguageManager } from "../../i18n/language-manager";
import type { IslandModuleManager } from "../../modules/island-module-manager";
import type { StatusWidgetsModule } from "../../modules/status-widgets-module";
import type { TimerModule } from "../../modules/timer-module";
import type { ClipboardHistory } from "../../services/clipboard-history";
import type { GamificationEvents } from "../../services/gamification-manager";
import type { MoodManager } from "../../services/mood-manager";
import type { PetCare } from "../../services/pet-care";
import type { SoundEngine } from "../../services/sound-engine";
import type { TimerEngine } from "../../services/timer-engine";
import type { UpdateChecker } from "../../services/update-checker";
import type { ActivityItem } from "../activity";
import type { ActivityManager } from "../activity-manager";
import type { IslandEvents } from "../island-events";
import type { IslandState } from "../island-state";
import type { IslandNotification } from "../notification";
import { Feature } from "../../lifecycle/feature";
import { everyMs } from "../../lifecycle/timeouts";
import type { SettingsStore } from "../../settings/settings";
import { Drawers, type DrawersServices } from "../views/drawers";
import { MusicViews, type MusicViewsServices } from "../views/music-views";
import { NotificationCard, type NotificationCardServices } from "../views/notification-card";
import { Readouts, type ReadoutsServices } from "../views/readouts";
import { SettingsTab, type SettingsTabServices } from "../views/settings-tab";
import { ToolsTab, type ToolsTabServices } from "../views/tools-tab";
import { byId, onClick, type IslandViewContext } from "../views/view-context";
import { HUB_LABELS } from "./labels";
import { HUB_TABS, SLOT_NAMES, slotsMarkup, type HubTab, type SlotName } from "./markup";
import { PetHub, type PetHubServices } from "./pet-hub";
import { showUpdateBanner } from "./update-banner";

export const HUB_SIZE = { width: 408, height: 472 } as const;

/** The slot that shows each state; "empty-pill" and "docking" show none. */
const SLOT_OF_STATE: Partial<Record<IslandState, SlotName | null>> = {
  collapsed: "collapsed",
  "empty-pill": null,
  docking: null,
  idle: "idle",
  peek: "idle",
  notification: "notification",
  expanded: "expanded",
  timer: "timer",
  music: "music",
  "music-expanded": "music-expanded",
  volume: "volume",
  hud: "hud",
  shelf: "shelf",
  clipboard: "clipboard",
  memo: "memo",
};

export function slotForState(state: string): SlotName | null {
  const slot = SLOT_OF_STATE[state as IslandState];
  return slot === undefined ? "idle" : slot;
}

/** Slots the user opened: a routine activity does not take them away. */
const USER_OPENED_SLOTS: ReadonlySet<string> = new Set([
  "expanded",
  "memo",
  "shelf",
  "clipboard",
  "music-expanded",
]);
/** Activities important enough to take the island even then. */
const INTERRUPTING_TYPES: ReadonlySet<string> = new Set([
  "urgent_notif",
  "volume_hud",
  "status_hud",
  "notch_shelf",
]);

/** What the content itself uses of the page's services, besides what its views use. */
interface IslandContentOwnServices {
  eventBus: Bus<PetRequestEvents & IslandEvents & GamificationEvents>;
  activityManager: ActivityManager;
  appBridge: AppBridge;
  clipboardHistory: ClipboardHistory;
  islandModuleManager: IslandModuleManager;
  languageManager: LanguageManager;
  moodManager: MoodManager;
  petCare: PetCare;
  soundEngine: SoundEngine;
  statusWidgetsModule: StatusWidgetsModule;
  timerEngine: TimerEngine;
  timerModule: TimerModule;
  updateChecker: UpdateChecker;
}

/** What the content and its views use of the page's services. */
export type IslandContentServices = IslandContentOwnServices &
  NotificationCardServices &
  MusicViewsServices &
  ReadoutsServices &
  DrawersServices &
  ToolsTabServices &
  SettingsTabServices &
  PetHubServices;

const TICK_MS = 1000;
const TRAY_POMODORO_SEC = 1500;

/**
 * Everything drawn inside the pill: twelve stacked slots of which one shows,
 * and the hub with its three tabs. Built detached; `start` loads, wires and
 * fills the views and starts their timers.
 */
export class IslandContent extends Feature {
  readonly container: HTMLDivElement;
  currentSlotName: IslandState | string = "idle";
  expandedSubView: HubTab = "hub";
  onRequestResize: (width: number, height: number) => void = () => {};
  onRequestCollapse: () => void = () => {};
  /** Files dragged over the window (true), or dropped or taken away. */
  onFileDrag: (over: boolean) => void = () => {};

  readonly notificationCard: NotificationCard;
  readonly music: MusicViews;
  readonly readouts: Readouts;
  readonly drawers: Drawers;
  readonly toolsTab: ToolsTab;
  readonly settingsTab: SettingsTab;
  readonly petHub: PetHub;

  private currentNotification: IslandNotification | null = null;
  private readonly slots = new Map<SlotName, HTMLElement>();
  private readonly ctx: IslandViewContext;

  constructor(
    private readonly services: IslandContentServices,
    env: { win: Window; frames: FrameSource; settings: SettingsStore },
  ) {
    super();
    const doc = env.win.document;
    this.container = doc.createElement("div");
    this.container.className = "island-content-container";
    this.container.innerHTML = slotsMarkup();
    for (const name of SLOT_NAMES) {
      const el = this.container.querySelector<HTMLElement>(`:scope > .slot-${name}`);
      if (el) this.slots.set(name, el);
    }
    this.ctx = {
      root: this.container,
      win: env.win,
      frames: env.frames,
      settings: env.settings,
      slotName: () => this.currentSlotName,
      setNotification: (notification) => this.setNotification(notification),
      requestState: (state) => this.requestState(state),
      collapse: () => this.onRequestCollapse(),
    };
    this.notificationCard = new NotificationCard(this.ctx, services, {
      show: (notification) => this.setNotification(notification),
      drinkWater: () => this.petHub.drinkWater(),
    });
    this.music = new MusicViews(this.ctx, services);
    this.readouts = new Readouts(this.ctx, services, () => this.music.getIsMusicPlaying());
    const progressChanged = () => this.refreshProgressUI();
    this.drawers = new Drawers(this.ctx, services, progressChanged);
    this.toolsTab = new ToolsTab(this.ctx, services, this.readouts, progressChanged);
    this.petHub = new PetHub(this.ctx, services, this.readouts);
    this.settingsTab = new SettingsTab(this.ctx, services, this.readouts, {
      applyUiTranslations: (code) => this.applyUiTranslations(code),
      syncPetName: () => this.petHub.syncPetNameUI(),
      syncAmbientMixer: () => this.toolsTab.renderAmbientButtons(),
    });
  }

  /** Loads, wires and fills every view and starts the content's timers, in their fixed order. */
  override start(): void {
    const { services } = this;
    for (const view of this.views()) this.own(() => view.dispose());
    this.drawers.loadShelf();
    this.initModules();
    this.attachHandlers();
    this.registerBackendListeners();
    this.applyUiTranslations(services.languageManager.getLang());
    this.readouts.startClock();
    this.music.startWaveformAnimation();
    this.readouts.startTimers();
    this.fillViews();
    void services.updateChecker.checkForUpdates().then(
      (info) => {
        if (info.available) this.own(showUpdateBanner(this.container, this.ctx.win, info));
      },
      () => {},
    );
    this.readouts.scheduleGreeting();
  }

  showSlot(name: IslandState | string): void {
    this.currentSlotName = name;
    const chosen = slotForState(name);
    if (chosen !== null) this.prepareSlot(chosen);
    for (const [slotName, el] of this.slots) {
      const shown = slotName === chosen;
      el.classList.toggle("active", shown);
      el.classList.toggle("fade-out", !shown);
      // A slot not shown is out of the Tab order and of what assistive tools read.
      el.toggleAttribute("inert", !shown);
    }
  }

  /** The slot that shows in an island state; none for a state that shows no slot. */
  slotOf(state: IslandState | string): HTMLElement | null {
    const chosen = slotForState(state);
    return chosen === null ? null : (this.slots.get(chosen) ?? null);
  }

  switchSubView(tab: HubTab | string): void {
    this.expandedSubView = (HUB_TABS as readonly string[]).includes(tab) ? (tab as HubTab) : "hub";
    const shown = tab as HubTab;
    for (const button of this.container.querySelectorAll<HTMLElement>(".hub-tab-btn")) {
      button.classList.toggle("active", button.dataset.tab === shown);
    }
    for (const name of HUB_TABS) {
      byId(this.container, `subview-${name}`)?.classList.toggle("active", name === shown);
    }
    this.container.dataset.tab = shown;
    if (shown === "settings") {
      this.readouts.updateLevelBadge();
      this.settingsTab.renderSkinsPicker();
      this.settingsTab.renderWardrobe();
      void this.settingsTab.populateMonitorsDropdown();
    } else if (shown === "tools") {
      this.toolsTab.syncHubTimerCard();
      this.toolsTab.renderAmbientButtons();
      this.toolsTab.renderTodoList();
      void this.toolsTab.loadReminders();
    } else {
      this.petHub.refreshPetCareUI();
      this.petHub.refreshWaterUI();
      this.petHub.refreshDailyRecapUI();
    }
    this.onRequestResize(HUB_SIZE.width, HUB_SIZE.height);
  }

  getIsMusicPlaying(): boolean {
    return this.music.getIsMusicPlaying();
  }

  getCurrentNotification(): IslandNotification | null {
    return this.currentNotification;
  }

  setNotification(notification: IslandNotification): void {
    this.currentNotification = notification;
    const slot = this.slots.get("notification");
    if (slot) this.notificationCard.render(slot, notification);
  }

  applyUiTranslations(code: string): void {
    const { languageManager } = this.services;
    languageManager.setLang(code);
    const texts = languageManager.t().petHub;
    for (const [id, key] of HUB_LABELS) {
      const el = byId(this.container, id);
      if (el) el.textContent = texts[key];
    }
    this.drawers.relabel();
    this.toolsTab.relabel();
    this.settingsTab.relabel();
    this.petHub.updateChaseButtonLabel();
    this.toolsTab.syncHubTimerCard();
    this.readouts.updateLevelBadge();
    this.settingsTab.renderWardrobe();
    this.drawers.renderShelfList();
    this.drawers.renderClipboardList();
    this.readouts.refreshWeatherBadge();
  }

  handleQuickNote(): void {
    this.requestState("memo");
  }

  refreshPetCareUI(): void {
    this.petHub.refreshPetCareUI();
  }

  refreshWaterUI(): void {
    this.petHub.refreshWaterUI();
  }

  refreshDailyRecapUI(): void {
    this.petHub.refreshDailyRecapUI();
  }

  updateChaseButtonLabel(): void {
    this.petHub.updateChaseButtonLabel();
  }

  syncPetNameUI(): void {
    this.petHub.syncPetNameUI();
  }

  /** The stack's routing rule: which announced activity reaches the island and the pet. */
  routeActivity(item: ActivityItem): void {
    if (USER_OPENED_SLOTS.has(this.currentSlotName) && !INTERRUPTING_TYPES.has(item.type)) return;
    const bus = this.services.eventBus;
    if (item.islandState.startsWith("notification") && item.payload) {
      this.setNotification(item.payload as IslandNotification);
    }
    bus.emit("island:request-state", item.islandState);
    if (item.petState) bus.emit("pet:action", { type: "state", payload: item.petState });
  }

  handleTrayAction(action: TrayAction | string): void {
    const { timerEngine, moodManager } = this.services;
    if (action === "start-pomodoro") {
      timerEngine.startCountdown(TRAY_POMODORO_SEC, "Pomodoro", true);
      this.requestState("timer");
    } else if (action === "stop-timer") {
      timerEngine.reset();
      this.requestState("idle");
    } else if (action === "toggle-quiet") {
      moodManager.setQuietMode(!moodManager.isQuietMode());
    }
  }

  handleHotkey(action: HotkeyAction | string): void {
    const open = (tab: HubTab) => {
      if (this.currentSlotName === "expanded" && this.expandedSubView === tab) {
        this.onRequestCollapse();
      } else {
        this.switchSubView(tab);
        this.requestState("expanded");
      }
    };
    switch (action) {
      case "quick-note":
        if (this.currentSlotName === "memo") this.onRequestCollapse();
        else this.handleQuickNote();
        break;
      case "open-settings":
        open("settings");
        break;
      case "toggle-hub":
        open("hub");
        break;
      case "clipboard-history":
        if (this.currentSlotName === "clipboard") this.onRequestCollapse();
        else this.requestState("clipboard");
        break;
      case "color-picker":
        this.readouts.triggerColorPicker();
        break;
    }
  }

  /** After an XP award: the level badge and the day's recap. */
  private refreshProgressUI(): void {
    this.readouts.updateLevelBadge();
    this.petHub.refreshDailyRecapUI();
  }

  /** The views, in the order they start; each is disposed with the content. */
  private views(): Feature[] {
    return [this.music, this.readouts, this.drawers, this.toolsTab, this.settingsTab, this.petHub];
  }

  private requestState(state: IslandState): void {
    this.services.eventBus.emit("island:request-state", state);
  }

  private isPelkoInside(): boolean {
    return !this.ctx.win.document.body.classList.contains("pelko-outside");
  }

  private initModules(): void {
    const { islandModuleManager, timerModule, statusWidgetsModule, timerEngine } = this.services;
    islandModuleManager.init({
      eventBus: this.services.eventBus,
      activityManager: this.services.activityManager,
      requestExpand: () => {
        this.switchSubView("hub");
        this.requestState("expanded");
      },
      requestCollapse: () => this.onRequestCollapse(),
      isPelkoInside: () => this.isPelkoInside(),
    });
    islandModuleManager.register(timerModule);
    islandModuleManager.register(statusWidgetsModule);
    this.own(
      timerEngine.subscribe(() => {
        const slot = this.slots.get("timer");
        if (this.currentSlotName === "timer" && slot) {
          timerModule.renderCompact(slot, { pelkoInside: this.isPelkoInside() });
        }
        this.toolsTab.syncHubTimerCard();
      }),
    );
  }

  private prepareSlot(slot: SlotName): void {
    switch (slot) {
      case "expanded":
        this.petHub.refreshPetCareUI();
        this.petHub.refreshWaterUI();
        this.toolsTab.renderAmbientButtons();
        this.toolsTab.syncHubTimerCard();
        this.petHub.refreshDailyRecapUI();
        this.onRequestResize(HUB_SIZE.width, HUB_SIZE.height);
        break;
      case "timer": {
        const el = this.slots.get("timer");
        if (el) this.services.timerModule.renderCompact(el, { pelkoInside: this.isPelkoInside() });
        break;
      }
      case "music-expanded":
        this.music.tickMusicProgressUI();
        break;
      case "shelf":
        this.drawers.renderShelfList();
        break;
      case "clipboard":
        this.drawers.renderClipboardList();
        break;
      case "memo":
        this.drawers.openMemo();
        break;
    }
  }

  private attachHandlers(): void {
    const own = (disposer: () => void) => this.own(disposer);
    const root = this.container;
    const { eventBus: bus, activityManager } = this.services;
    const topBar: [string, () => void][] = [
      ["btn-shelf-top", () => this.requestState("shelf")],
      ["btn-clipboard-top", () => this.requestState("clipboard")],
      [
        "btn-free-mode-top",
        () => {
          this.onRequestCollapse();
          bus.emit("app:toggle-mode", {});
        },
      ],
      ["btn-quick-memo-top", () => this.handleQuickNote()],
      ["btn-collapse-island", () => this.onRequestCollapse()],
    ];
    for (const [id, handler] of topBar) own(onClick(root, id, handler));
    for (const button of root.querySelectorAll<HTMLElement>(".hub-tab-btn")) {
      own(onClick(root, button.id, () => this.switchSubView(button.dataset.tab || "hub")));
    }
    for (const view of this.views()) view.start();
    own(
      bus.on("gamification:stats-updated", () => {
        this.readouts.updateLevelBadge();
        this.settingsTab.renderWardrobe();
        this.petHub.refreshDailyRecapUI();
      }),
    );
    own(activityManager.setTransitionHandler((item) => this.routeActivity(item)));
    own(
      everyMs(TICK_MS, () => {
        this.toolsTab.syncHubTimerCard();
        this.music.tickMusicProgressUI();
        if (this.currentSlotName === "collapsed") this.services.petCare.restTick();
      }),
    );
  }

  private registerBackendListeners(): void {
    const { appBridge: bridge, moodManager, clipboardHistory, soundEngine } = this.services;
    const listen = <K extends BackendEventName>(
      name: K,
      handler: (payload: BackendEvents[K]) => void,
    ) => this.own(bridge.listenToEvent(name, handler));
    listen("media-state-changed", (state) => this.music.updateMusicUi(state));
    void bridge.mediaGetState().then((state: MediaState | null) => {
      if (state !== null) this.music.updateMusicUi(state);
    });
    listen("volume-changed", (state) => {
      if (state) this.readouts.showVolumeHud(state);
    });
    listen("brightness-changed", (e) => this.readouts.showBrightnessHud(e?.percent));
    listen("device-event", (e) => {
      if (!moodManager.isQuietMode()) this.readouts.showDeviceHud(e);
    });
    listen("lock-key-changed", (e) => this.readouts.showLockKeyHud(e));
    listen("clipboard-copied", (text) => {
      if (typeof text === "string") clipboardHistory.add(text);
      this.drawers.renderClipboardList();
    });
    listen("reminder:triggered", (entry) => {
      soundEngine.playChime();
      this.toolsTab.showReminderCard(entry);
      void this.toolsTab.loadReminders();
    });
    // Told first on the way in, so the shelf opens no smaller than the view under the pointer.
    listen("notch-drag-enter", (paths) => {
      this.onFileDrag(true);
      this.drawers.onDragEnter(paths);
    });
    listen("notch-drag-leave", () => {
      this.drawers.onDragLeave();
      this.onFileDrag(false);
    });
    listen("notch-files-dropped", (paths) => {
      this.drawers.onFilesDropped(paths);
      this.onFileDrag(false);
    });
    listen("system-notification-received", (n) => this.notificationCard.onCaptured(n));
    listen("tray-action", (action) => this.handleTrayAction(action));
    listen("open-settings", () => {
      this.switchSubView("settings");
      this.requestState("expanded");
    });
    listen("hotkey-triggered", (action) => this.handleHotkey(action));
  }

  private fillViews(): void {
    this.petHub.syncPetNameUI();
    this.readouts.updateLevelBadge();
    this.petHub.refreshPetCareUI();
    this.petHub.refreshWaterUI();
    this.toolsTab.renderTodoList();
    void this.toolsTab.loadReminders();
    this.settingsTab.renderSkinsPicker();
    this.settingsTab.renderWardrobe();
    this.drawers.renderShelfList();
    this.drawers.renderClipboardList();
    void this.settingsTab.populateMonitorsDropdown();
    this.petHub.refreshDailyRecapUI();
  }
}
