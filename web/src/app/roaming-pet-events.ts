// What the free pet shares with the rest of the page: its bus events and its
// stored window-walking switch.
import type { Empty } from "../bus/event-bus";
import { onOffSetting } from "../settings/settings";

export interface RoamingPetEvents {
  /** Asks for cursor chase on or off. */
  "pet:toggle-chase-cursor": boolean;
  "pet:chase-state-changed": boolean;
  /** Asks for a falling star. */
  "pet:drop-star": Empty;
  "pet:star-caught": { total: number };
  /** The free pet may stand on window tops, or not. */
  "settings:walk-windows-changed": boolean;
}

/** Whether the free pet stands on window tops; anything but "off" means yes. */
export const WALK_WINDOWS = onOffSetting("pelko_walk_windows", true);
