import type { FullscreenAutoHideEvents } from "../app/fullscreen-autohide";
import type { PetRequestEvents } from "../app/pet-requests";
import type { PetWardrobeEvents } from "../app/pet-wardrobe";
import type { RoamingPetEvents } from "../app/roaming-pet";
import type { WindowIgnoreListEvents } from "../app/window-ignore-list";
import type { DebugPanelEvents } from "../debug/debug-panel";
import type { IslandEvents } from "../island/island-events";
import type { MusicViewsEvents } from "../island/views/music-views";
import type { SettingsTabEvents } from "../island/views/settings-tab";
import type { GamificationEvents } from "../services/gamification-manager";
import type { SmartClipboardEvents } from "../services/smart-clipboard";
import type { TimerEngineEvents } from "../services/timer-engine";
import type { UpdateCheckerEvents } from "../services/update-checker";
import type { EventBus } from "./event-bus";

/** A payload of no fields. */
export type Empty = Record<string, never>;

/**
 * Every in-page bus event with its payload. Each feature declares its events
 * in an interface beside its code (the emitter's, or the listener's when
 * many emit it or its emitter is still to come); this joins them, so a name
 * declared twice with different payloads does not compile.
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
