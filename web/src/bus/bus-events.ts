import type { MediaState } from "../bridge/records";
import type { IslandState, OutsideBehavior } from "../island/island-state";
import type { PetAccessory, PetStateName } from "../pet";
import type { GamificationStats } from "../services/gamification-manager";
import type { ClipboardSuggestion } from "../services/smart-clipboard";
import type { UpdateInfo } from "../services/update-checker";
import type { EventBus } from "./event-bus";

type Empty = Record<string, never>;

/** A request for a pet animation state; listeners check it at run time. */
export interface PetAction {
  type: "state";
  payload: PetStateName;
}

export interface XpGained {
  amount: number;
  reason: string;
  totalXP: number;
  level: number;
  leveledUp: boolean;
}

/** Every in-page bus event with its payload. */
export interface BusEvents {
  "pet:action": PetAction;
  "pet:say": { text: string };
  "pet:accessory-changed": PetAccessory;
  "pet:ambient-headphones": boolean;
  "pet:toggle-chase-cursor": boolean;
  "pet:chase-state-changed": boolean;
  "pet:drop-star": Empty;
  "pet:star-caught": { total: number };
  "pet:name-changed": string;
  "app:toggle-mode": Empty;
  "app:update-available": UpdateInfo;
  "gamification:stats-updated": GamificationStats;
  "gamification:xp-gained": XpGained;
  "timer:focus-completed": { durationSec: number; label: string };
  "chat:message-sent": undefined;
  "clipboard:action-suggested": ClipboardSuggestion;
  "clipboard:action-cleared": Empty;
  "island:request-state": IslandState;
  "island:state-change": { from: IslandState; to: IslandState };
  "island:notification-appeared": { isFocusMode: boolean };
  "island:notification-dismissed": Empty;
  "island:notification-action": { actionId: string };
  /** A full media state, or only the playing flag after a local play or pause. */
  "music:ambient-update": MediaState | { is_playing: boolean };
  "media:simulate-state": Pick<
    MediaState,
    "is_playing" | "title" | "artist" | "album" | "has_session"
  >;
  "context:set-summary": { summary: string; actions: unknown[]; type: string };
  "context:attach-chip": { id: string; type: string; label: string; data: unknown };
  "debug:toggle": { open: boolean };
  "settings:dev-panel-changed": boolean;
  "settings:fullscreen-autohide-changed": boolean;
  "settings:outside-behavior-changed": OutsideBehavior;
  "settings:walk-windows-changed": boolean;
  "settings:window-ignore-list-changed": string[];
}

export type BusEventName = keyof BusEvents;

/** The page's one bus. */
export type PageBus = EventBus<BusEvents>;
