// The music views' bus event: what plays, for the pet, the mood and the particles.
import type { MediaState } from "../../bridge/records";

export interface MusicViewsEvents {
  /** A full media state, or only the playing flag after a local play or pause. */
  "music:ambient-update": MediaState | { is_playing: boolean };
}
