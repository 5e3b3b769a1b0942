// Dresses both pets: the equipped accessory, or headphones while an ambient sound plays.
import type { Bus } from "../bus/event-bus";
import type { GamificationEvents } from "../services/gamification-manager";
import { Feature } from "../lifecycle/feature";
import type { PetAccessory } from "../pet";
import type { GamificationManager } from "../services/gamification-manager";

export interface PetWardrobeEvents {
  /** Ambient sound started (true) or was turned off (false). */
  "pet:ambient-headphones": boolean;
}

/** Dresses both pets: the equipped accessory, or headphones while an ambient sound plays. */
export class PetWardrobe extends Feature {
  constructor(
    private readonly bus: Bus<PetWardrobeEvents & GamificationEvents>,
    private readonly gamification: GamificationManager,
    private readonly wear: (name: PetAccessory) => void,
  ) {
    super();
  }

  override start(): void {
    this.own(this.bus.on("pet:accessory-changed", (name) => this.wear(name)));
    this.own(
      this.bus.on("pet:ambient-headphones", (on) =>
        this.wear(on ? "headphones" : this.gamification.getEquippedAccessory()),
      ),
    );
    const equipped = this.gamification.getEquippedAccessory();
    if (equipped !== "none") this.wear(equipped);
  }
}
