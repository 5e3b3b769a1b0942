// The island's bus events.
import type { Empty } from "../bus/event-bus";
import type { IslandState } from "./island-state";

/** The island's bus events. */
export interface IslandEvents {
  /** Asks the island controller to switch to a state. */
  "island:request-state": IslandState;
  /** Sent on every state switch. */
  "island:state-change": { from: IslandState; to: IslandState };
  "island:notification-appeared": { isFocusMode: boolean };
  /** Sent when the island leaves a notification state. */
  "island:notification-dismissed": Empty;
  "island:notification-action": { actionId: string };
}
