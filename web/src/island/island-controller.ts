import type { PageBus } from "../bus/bus-events";
import { Feature } from "../lifecycle/feature";
import type { PetAnimController, PetRenderer, PetStateName } from "../pet";
import type { IslandState } from "./island-state";

/** The pill pet's animation for each island state: state name and blend in seconds. */
const PILL_PET_STATES: Partial<Record<IslandState, [PetStateName, number]>> = {
  collapsed: ["sleep", 0.4],
  idle: ["idle", 0.3],
  peek: ["curious", 0.2],
  volume: ["curious", 0.2],
  hud: ["curious", 0.2],
  notification: ["alert", 0.2],
  blocked: ["alert", 0.2],
  "notification-actions": ["think", 0.25],
  clipboard: ["think", 0.25],
  expanded: ["think", 0.3],
  context: ["think", 0.3],
  reading: ["think", 0.3],
  memo: ["think", 0.3],
  timer: ["headphones-focus", 0.3],
  music: ["dance", 0.3],
  "music-expanded": ["dance", 0.3],
  shelf: ["happy", 0.25],
  "answer-ready": ["happy", 0.25],
  consent: ["curious", 0.3],
  translate: ["curious", 0.3],
  "tool-approval": ["curious", 0.3],
  "cloud-consent": ["curious", 0.3],
};

/**
 * The black pill at the top centre and the pet that sits in it. So far it
 * only keeps its state and the pill pet's animation; sizes, content slots and
 * pointer rules come with the island itself. Construction builds its
 * detached elements; `start` listens to state requests and enters "idle".
 */
export class IslandController extends Feature {
  readonly el: HTMLDivElement;
  readonly ambientGlowEl: HTMLDivElement;
  private currentState: IslandState = "idle";

  constructor(
    readonly petRenderer: PetRenderer,
    readonly animController: PetAnimController,
    private readonly bus: PageBus,
    doc: Document,
  ) {
    super();
    this.el = doc.createElement("div");
    this.el.className = "pelko-island";
    this.ambientGlowEl = doc.createElement("div");
    this.ambientGlowEl.className = "island-music-ambient-glow";
    for (const el of [this.el, this.ambientGlowEl]) {
      Object.assign(el.style, { width: "172px", height: "44px", borderRadius: "22px" });
    }
    petRenderer.container.classList.add("island-pet");
    this.el.appendChild(petRenderer.container);
  }

  override start(): void {
    this.own(this.bus.on("island:request-state", (state) => this.setState(state)));
    this.setState("idle");
  }

  getState(): IslandState {
    return this.currentState;
  }

  setState(next: IslandState): void {
    const previous = this.currentState;
    this.currentState = next;
    this.syncPetToIslandState(next);
    this.el.classList.remove(`state-${previous}`);
    this.el.classList.add(`state-${next}`);
    this.el.classList.toggle("expanded", next.startsWith("expanded"));
    this.el.dataset.state = next;
    if (previous.startsWith("notification") && !next.startsWith("notification")) {
      this.bus.emit("island:notification-dismissed", {});
    }
    this.bus.emit("island:state-change", { from: previous, to: next });
  }

  syncPetToIslandState(state: IslandState): void {
    const [petState, blend] = PILL_PET_STATES[state] ?? ["idle", undefined];
    this.animController.setState(petState, blend);
  }

  /** The pet is out on the desktop (true) or back in the pill (false). */
  setOutside(outside: boolean): void {
    this.petRenderer.container.style.display = outside ? "none" : "inline-flex";
    this.el.classList.toggle("empty-outside", outside);
    this.setState(outside ? "empty-pill" : "idle");
  }

  /** Advances the pill by one frame of `dt` seconds. */
  update(_dt: number): void {}
}
