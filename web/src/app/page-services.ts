import { AppBridge } from "../bridge/app-bridge";
import type { BusEvents, PageBus } from "../bus/bus-events";
import { EventBus } from "../bus/event-bus";
import { LanguageManager } from "../i18n/language-manager";
import { ActivityManager } from "../island/activity-manager";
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

/** What the page's services are built on; tests hand in their own. */
export interface PageEnvironment {
  win: Window;
  storage: Storage | null;
}

/** The page's single service instances. */
export interface PageServices {
  eventBus: PageBus;
  moodManager: MoodManager;
  petCare: PetCare;
  skinManager: SkinManager;
  appBridge: AppBridge;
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
 * Creates the services in their one fixed order. Each may rely on those made
 * before it (and may announce things on the bus at creation, which only the
 * earlier ones hear), so the order below is part of the design.
 */
export function createPageServices({ win, storage }: PageEnvironment): PageServices {
  const eventBus: PageBus = new EventBus<BusEvents>();
  const moodManager = new MoodManager(eventBus, storage);
  const petCare = new PetCare(storage);
  // Colours the pet before anything draws it.
  const skinManager = new SkinManager(win.document.documentElement, storage);
  const appBridge = new AppBridge(win);
  const activityManager = new ActivityManager();
  const soundEngine = new SoundEngine();
  const timerEngine = new TimerEngine(eventBus, storage);
  const timerModule = new TimerModule(eventBus);
  const statusWidgetsModule = new StatusWidgetsModule(eventBus, appBridge, storage);
  const islandModuleManager = new IslandModuleManager(eventBus, storage);
  const languageManager = new LanguageManager(storage);
  const gamificationManager = new GamificationManager(eventBus, storage, languageManager);
  const smartClipboard = new SmartClipboard(eventBus, appBridge, storage);
  const clipboardHistory = new ClipboardHistory(storage);
  const updateChecker = new UpdateChecker(eventBus, appBridge);
  const weatherService = new WeatherService(storage);
  const wellnessManager = new WellnessManager(storage);
  const dailyProductivity = new DailyProductivity(storage);
  return {
    eventBus,
    moodManager,
    petCare,
    skinManager,
    appBridge,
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
  };
}
