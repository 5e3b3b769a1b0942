import type { MediaState } from "../bridge/records";
import type { FullscreenAutoHideEvents } from "../app/fullscreen-autohide";
import type { PetRequestEvents } from "../app/pet-requests";
import type { PetWardrobeEvents } from "../app/pet-wardrobe";
import type { RoamingPetEvents } from "../app/roaming-pet";
import type { WindowIgnoreListEvents } from "../app/window-ignore-list";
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
 * Events whose emitting feature is not in the page yet. The feature that
 * emits one declares it next to its own code and takes it out of here.
 */
interface EventsOfFeaturesToCome {
  "media:simulate-state": Pick<
    MediaState,
    "is_playing" | "title" | "artist" | "album" | "has_session"
  >;
  "context:set-summary": { summary: string; actions: unknown[]; type: string };
  "context:attach-chip": { id: string; type: string; label: string; data: unknown };
  "debug:toggle": { open: boolean };
}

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
    EventsOfFeaturesToCome {}

export type BusEventName = keyof BusEvents;

/** The page's one bus. */
export type PageBus = EventBus<BusEvents>;
