import { Feature } from "../lifecycle/feature";

export type ChirpKind = "click" | "purr" | "happy" | "level-up";

/** The page's chirps and chimes. Not built yet: it stays silent. */
export class SoundEngine extends Feature {
  playCuteChirp(_kind: ChirpKind = "click"): void {}

  playChime(): void {}
}
