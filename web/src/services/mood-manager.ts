import type { PageBus } from "../bus/bus-events";

export type PetMood = "calm" | "cheerful" | "curious" | "sleepy" | "proud" | "focused" | "worried";

/** The pet's mood and its reactions to music, notifications and experience. Not built yet. */
export class MoodManager {
  constructor(
    readonly bus: PageBus,
    readonly storage: Storage | null,
  ) {}
}
