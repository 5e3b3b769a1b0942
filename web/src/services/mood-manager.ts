import type { PageBus } from "../bus/bus-events";
import { Feature } from "../lifecycle/feature";
import type { SettingsStore } from "../settings/settings";

export type PetMood = "calm" | "cheerful" | "curious" | "sleepy" | "proud" | "focused" | "worried";

/** The pet's mood and its reactions to music, notifications and experience. Not built yet. */
export class MoodManager extends Feature {
  private quietMode = false;

  constructor(
    readonly bus: PageBus,
    readonly settings: SettingsStore,
  ) {
    super();
  }

  /** A hop for joy, with the reason it is for. */
  triggerHappyHop(_reason: string): void {}

  isQuietMode(): boolean {
    return this.quietMode;
  }

  setQuietMode(on: boolean): void {
    this.quietMode = on;
  }
}
