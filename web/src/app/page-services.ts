// Builds the page's single service instances in their one order, and starts and disposes them.
import { AppBridge } from "../bridge/app-bridge";
import { KeyboardFocus } from "./keyboard-focus";
import type { BusEvents, PageBus } from "../bus/bus-events";
import { EventBus } from "../bus/event-bus";
import { LanguageManager } from "../i18n/language-manager";
import { ActivityManager } from "../island/activity-manager";
import { FeatureList, type Lifecycle } from "../lifecycle/feature";
import { IslandModuleManager } from "../modules/island-module-manager";
import { StatusWidgetsModule } from "../modules/status-widgets-module";
import { TimerModule } from "../modules/timer-module";
import { ClipboardHistory } from "../services/clipboard-history";
import { DailyProductivity } from "../services/daily-productivity";
import { GamificationManager } from "../services/gamification-manager";
import { MoodManager } from "../services/mood-manager";
import { PetCare } from "../services/pet-care";
import { SkinManager } from "../services/skin-manager";
import { SmartClipboard } from "../services/smart-clipboard";
import { SoundEngine } from "../services/sound-engine";
import { TimerEngine } from "../services/timer-engine";
import { UpdateChecker } from "../services/update-checker";
import { WeatherService } from "../services/weather-service";
import { WellnessManager } from "../services/wellness-manager";
import type { SettingsStore } from "../settings/settings";

/** What the page's services are built on; tests hand in their own. */
export interface PageEnvironment {
  win: Window;
  settings: SettingsStore;
}

/** The page's single service instances. */
export interface PageServices {
  eventBus: PageBus;
  moodManager: MoodManager;
  petCare: PetCare;
  skinManager: SkinManager;
  appBridge: AppBridge;
  keyboardFocus: KeyboardFocus;
  activityManager: ActivityManager;
  soundEngine: SoundEngine;
  timerEngine: TimerEngine;
  timerModule: TimerModule;
  statusWidgetsModule: StatusWidgetsModule;
  islandModuleManager: IslandModuleManager;
  languageManager: LanguageManager;
  gamificationManager: GamificationManager;
  smartClipboard: SmartClipboard;
  clipboardHistory: ClipboardHistory;
  updateChecker: UpdateChecker;
  weatherService: WeatherService;
  wellnessManager: WellnessManager;
  dailyProductivity: DailyProductivity;
}

/**
 * Creates the services in their one fixed order. Creating one has no effect;
 * `start` then starts them in that same order, and each may rely on those
 * started before it (a service may announce things on the bus while it
 * starts, which only the earlier ones hear), so the order below is part of
 * the design. `dispose` takes them down in reverse.
 */
export function createPageServices({ win, settings }: PageEnvironment): PageServices & Lifecycle {
  const lifecycle = new FeatureList();
  const add = <T extends Lifecycle>(service: T) => lifecycle.add(service);

  const eventBus: PageBus = new EventBus<BusEvents>();
  const moodManager = add(new MoodManager(eventBus, settings));
  const petCare = add(new PetCare(settings));
  // Colours the pet before anything draws it.
  const skinManager = add(new SkinManager(win.document.documentElement, settings));
  const appBridge = new AppBridge(win);
  const keyboardFocus = new KeyboardFocus(appBridge);
  const activityManager = add(new ActivityManager());
  const soundEngine = add(new SoundEngine(appBridge));
  const timerEngine = add(new TimerEngine(eventBus, settings, soundEngine));
  // Modules are started and stopped by their manager, once the island gives them a context;
  // the status module reads its stored widget choices when first asked for them.
  const timerModule = new TimerModule(timerEngine);
  const statusWidgetsModule = new StatusWidgetsModule(appBridge, settings, soundEngine);
  const islandModuleManager = add(new IslandModuleManager(settings, win));
  const languageManager = add(new LanguageManager(settings));
  const gamificationManager = add(new GamificationManager(eventBus, settings, languageManager));
  const smartClipboard = add(new SmartClipboard(eventBus, appBridge, settings, win));
  const clipboardHistory = add(new ClipboardHistory(settings));
  const updateChecker = add(new UpdateChecker(eventBus, appBridge));
  const weatherService = add(new WeatherService(settings));
  const wellnessManager = add(new WellnessManager(settings));
  const dailyProductivity = add(new DailyProductivity(settings));
  return {
    eventBus,
    moodManager,
    petCare,
    skinManager,
    appBridge,
    keyboardFocus,
    activityManager,
    soundEngine,
    timerEngine,
    timerModule,
    statusWidgetsModule,
    islandModuleManager,
    languageManager,
    gamificationManager,
    smartClipboard,
    clipboardHistory,
    updateChecker,
    weatherService,
    wellnessManager,
    dailyProductivity,
    start: () => lifecycle.start(),
    dispose: () => {
      lifecycle.dispose();
      eventBus.clear();
    },
  };
}
