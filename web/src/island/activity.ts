// Activity items and their default priorities.
import type { PetStateName } from "../pet";
import type { IslandState } from "./island-state";

/** Default priority of each kind of activity; higher wins. */
export const ActivityPriority = {
  urgent_notif: 100,
  volume_hud: 92,
  status_hud: 91,
  tool_approval: 85,
  notch_shelf: 82,
  clipboard_drawer: 81,
  context_card: 80,
  consent_card: 80,
  reading: 80,
  translate_card: 80,
  chat_active: 70,
  download_progress: 60,
  normal_notif: 50,
  running_timer: 40,
  music_active: 30,
  status_widgets: 20,
  idle: 10,
  collapsed: 0,
} as const;

export type ActivityType = keyof typeof ActivityPriority;

/** The priority of a type that is not in the table. */
export const UNKNOWN_ACTIVITY_PRIORITY = 10;

export function defaultPriority(type: string): number {
  return Object.prototype.hasOwnProperty.call(ActivityPriority, type)
    ? ActivityPriority[type as ActivityType]
    : UNKNOWN_ACTIVITY_PRIORITY;
}

/** Something that wants the island for a while. */
export interface ActivityItem {
  /** Pushing an item whose id is on the stack replaces that item. */
  id: string;
  type: ActivityType | (string & {});
  priority?: number;
  islandState: IslandState;
  petState?: PetStateName;
  /** Producer data; for a notification state it is the card to show. */
  payload?: unknown;
  /** When positive, the item removes itself this long after it becomes active. */
  autoDismissMs?: number;
  /**
   * Items of one group (the cards of one sender) give way to each other in a
   * burst: one that has waited longer than its own `autoDismissMs` without
   * being shown is dropped once a newer item of its group waits behind it.
   */
  burstGroup?: string;
}

/** The permanent bottom of the stack. */
export const BASE_IDLE_ID = "base_idle";
