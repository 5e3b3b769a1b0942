// The requests any part of the page makes of the pet, as bus events.
import type { Empty } from "../bus/event-bus";
import type { PetStateName } from "../pet";

/** A request for a pet animation state; listeners check it at run time. */
export interface PetAction {
  type: "state";
  payload: PetStateName;
}

export interface PetRequestEvents {
  /** Asks the pet to leave the island, or to come back into it. */
  "app:toggle-mode": Empty;
  /** Sent from all over the page; goes to the pet that is shown. */
  "pet:action": PetAction;
  /** Shown beside the free pet while it is out of the island. */
  "pet:say": { text: string };
}
