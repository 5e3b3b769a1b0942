// Carries out what the back end, hot keys and the rest of the page ask of the pet.
import type { AppBridge } from "../bridge/app-bridge";
import type { Bus } from "../bus/event-bus";
import type { PetRequestEvents } from "./pet-request-events";
import { Feature } from "../lifecycle/feature";
import type { RoamingPet } from "./roaming-pet";

/**
 * What the back end, hot keys and the rest of the page ask of the pet: to
 * leave the island or come back, to take an animation state, to say something.
 */
export class PetRequests extends Feature {
  constructor(
    private readonly bus: Bus<PetRequestEvents>,
    private readonly bridge: AppBridge,
    private readonly pet: RoamingPet,
  ) {
    super();
  }

  override start(): void {
    const { bus, bridge, pet } = this;
    this.own(
      bridge.listenToEvent("mode-changed", (mode) => {
        // The back end echoes every mode the page sets; an echo that no longer
        // matches is from an earlier change and would undo the later one.
        if (mode !== pet.currentMode) return;
        if (mode === "free" && pet.petLocation === "inIsland") pet.leaveIsland();
        else if (mode === "island" && pet.petLocation !== "inIsland") pet.enterIslandDirectly();
      }),
    );
    this.own(
      bridge.listenToEvent("request-mode", (mode) =>
        pet.setMode(mode === "free" ? "free" : "island"),
      ),
    );
    this.own(
      bridge.listenToEvent("hotkey-triggered", (action) => {
        if (action === "toggle-mode") pet.toggleMode();
      }),
    );
    this.own(bus.on("app:toggle-mode", () => pet.toggleMode()));
    this.own(
      bus.on("pet:action", (action) => {
        // Payloads come from all over the page: check them rather than trust the type.
        if (action?.type === "state" && typeof action.payload === "string") {
          pet.activeAnimController().setState(action.payload);
        }
      }),
    );
    this.own(
      bridge.listenToEvent("pet-say", (text) => {
        if (typeof text === "string") pet.sayBesidePet(text, 4500);
      }),
    );
    this.own(
      bus.on("pet:say", (message) => {
        const text = message?.text;
        if (typeof text === "string" && text !== "" && pet.petLocation !== "inIsland") {
          pet.sayBesidePet(text, 4000);
        }
      }),
    );
  }
}
