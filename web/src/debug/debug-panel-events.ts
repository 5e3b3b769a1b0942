// What the developer panel shares with the rest of the page: its bus events and
// the stored switch that lets it open.
import type { MediaState } from "../bridge/records";
import { trueFalseSetting } from "../settings/settings";

export interface DebugPanelEvents {
  /** Opens (true) or closes (false) the developer panel. */
  "debug:toggle": { open: boolean };
  /** Samples of features the page does not have; nothing hears them. */
  "media:simulate-state": Pick<
    MediaState,
    "is_playing" | "title" | "artist" | "album" | "has_session"
  >;
  "context:set-summary": { summary: string; actions: unknown[]; type: string };
  "context:attach-chip": { id: string; type: string; label: string; data: unknown };
}

/** Whether the developer panel may open: only the exact text "true" allows it. */
export const devPanelSetting = trueFalseSetting("pelko_dev_panel", false);
