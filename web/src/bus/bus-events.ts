// The page's whole list of bus events, joined from the features that declare
// them; only the place that builds the page's one bus needs it.
import type { FullscreenAutoHideEvents } from "../app/fullscreen-autohide";
import type { PetRequestEvents } from "../app/pet-request-events";
import type { PetWardrobeEvents } from "../app/pet-wardrobe";
import type { RoamingPetEvents } from "../app/roaming-pet-events";
import type { WindowIgnoreListEvents } from "../app/window-ignore-list";
import type { DebugPanelEvents } from "../debug/debug-panel-events";
import type { IslandEvents } from "../island/island-events";
import type { MusicViewsEvents } from "../island/views/music-events";
import type { SettingsTabEvents } from "../island/views/settings-tab-events";
import type { GamificationEvents } from "../services/gamification-manager";
import type { SmartClipboardEvents } from "../services/smart-clipboard";
import type { TimerEngineEvents } from "../services/timer-engine";
import type { UpdateCheckerEvents } from "../services/update-checker";
import type { EventBus } from "./event-bus";

/**
 * Every in-page bus event with its payload. Each feature declares its events
 * in an interface beside its code (the emitter's, or the listener's when
 * many emit it or its emitter is still to come) and is handed the bus typed
 * with only the events it uses; this joins them, so a name declared twice
 * with different payloads does not compile.
 */
export interface BusEvents
  extends
    PetRequestEvents,
    RoamingPetEvents,
    PetWardrobeEvents,
    FullscreenAutoHideEvents,
    WindowIgnoreListEvents,
    IslandEvents,
    MusicViewsEvents,
    SettingsTabEvents,
    GamificationEvents,
    TimerEngineEvents,
    SmartClipboardEvents,
    UpdateCheckerEvents,
    DebugPanelEvents {}

export type BusEventName = keyof BusEvents;

/** The page's one bus. */
export type PageBus = EventBus<BusEvents>;
