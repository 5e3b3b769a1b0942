import type { AppBridge } from "../bridge/app-bridge";
import type { AppMode } from "../bridge/records";
import type { Empty } from "../bus/bus-events";
import type { ActivityManager } from "../island/activity-manager";
import type { IslandController } from "../island/island-controller";
import { listenDom } from "../lifecycle/disposables";
import { Feature } from "../lifecycle/feature";
import type { PetAnimController, PetPainter, PetRenderer } from "../pet";
import type { FrameSource } from "./frame-source";
import { computeGroundY } from "./ground";
import type { HitTester } from "./hit-tester";
import type { SpeechBubble } from "./speech-bubble";

/** Where the pet is. */
export type PetLocation = "inIsland" | "leaving" | "free" | "dragging" | "approaching" | "entering";

export interface RoamingPetEvents {
  /** Asks for cursor chase on or off. */
  "pet:toggle-chase-cursor": boolean;
  "pet:chase-state-changed": boolean;
  /** Asks for a falling star. */
  "pet:drop-star": Empty;
  "pet:star-caught": { total: number };
}

export interface Point {
  x: number;
  y: number;
}

/** A double click here stays with the island instead of sending the pet out. */
const HUB_OR_CONTROL = ".slot-expanded, button, input, select, textarea";
/** Scale of the free pet at the end of its flight into the island. */
const DOCKED_SCALE = 0.4;

/** The free pet's container faces its walk direction. */
const FACING = { 1: "scaleX(1)", [-1]: "scaleX(-1)" } as const;

/** Cubic ease in and out over 0..1. */
function easeInOutCubic(a: number): number {
  return a < 0.5 ? 4 * a * a * a : 1 - (2 - 2 * a) ** 3 / 2;
}

/** What the roaming pet moves between. */
export interface RoamingPetParts {
  win: Window;
  frames: FrameSource;
  bridge: AppBridge;
  island: IslandController;
  activityManager: ActivityManager;
  islandPetRenderer: PetRenderer;
  islandPetPainter: PetPainter;
  islandAnimController: PetAnimController;
  freePetRenderer: PetRenderer;
  freePetPainter: PetPainter;
  freeAnimController: PetAnimController;
  speechBubble: SpeechBubble;
  hitTester: HitTester;
}

/**
 * Where the pet is: in the island, or out on the desktop as the free pet,
 * and the moves between the two. Draws whichever pet is shown, one frame at
 * a time.
 */
export class RoamingPet extends Feature {
  currentMode: AppMode = "island";
  petLocation: PetLocation = "inIsland";
  groundY = 0;
  /** Top-left corner of the free pet's container, page px. */
  freePos: Point = { x: 0, y: 0 };
  walkDirection: 1 | -1 = 1;
  transitionStartTime = 0;
  transitionDuration = 0.28;
  transitionStartPos: Point = { x: 0, y: 0 };
  transitionStartScale = 1;
  /** Bench switch: the shown pet keeps its last drawn pose and asks for no frames. */
  motionPaused = false;
  private readonly placed = { x: NaN, y: NaN, extra: "" };

  constructor(private readonly parts: RoamingPetParts) {
    super();
  }

  /** Places the free pet at its start and follows the page's size and the work area. */
  override start(): void {
    const { win, bridge, island, freePetRenderer } = this.parts;
    this.groundY = this.computeGroundY();
    this.freePos = { x: Math.max(100, win.innerWidth - 180), y: this.groundY };

    this.own(
      listenDom(island.el, "dblclick", (e) => {
        // The pill's own rules ran first: a double click inside the hub stays there.
        const inHub = e.target instanceof Element && e.target.closest(HUB_OR_CONTROL) !== null;
        if (inHub || island.getState().startsWith("expanded")) return;
        this.toggleMode();
      }),
    );
    this.own(listenDom(freePetRenderer.container, "dblclick", () => this.enterIslandDirectly()));
    this.own(
      listenDom(win, "keydown", (e: KeyboardEvent) => {
        if (e.key === "Escape" && this.petLocation !== "inIsland") this.enterIslandDirectly();
      }),
    );
    this.own(listenDom(win, "resize", () => this.setGroundY(this.computeGroundY())));

    let active = true;
    this.own(() => (active = false));
    void bridge.getWorkArea().then((area) => {
      if (active && area?.height) {
        this.setGroundY(this.computeGroundY(area.height, area.scale_factor));
      }
    });
  }

  computeGroundY(height?: number, scale?: number): number {
    return computeGroundY(this.parts.win.innerHeight, height, scale);
  }

  /** The animation of the pet that is shown: the island pet while it sits in the island. */
  activeAnimController(): PetAnimController {
    return this.petLocation === "inIsland"
      ? this.parts.islandAnimController
      : this.parts.freeAnimController;
  }

  /** Shows `text` in the bubble beside the free pet. */
  sayBesidePet(text: string, ms?: number): void {
    this.parts.speechBubble.say(text, ms);
    this.parts.speechBubble.updatePosition(this.freePos.x, this.freePos.y);
  }

  toggleMode(): void {
    if (this.petLocation === "leaving" || this.petLocation === "entering") return;
    if (this.petLocation === "inIsland") this.leaveIsland();
    else this.enterIslandDirectly();
  }

  setMode(mode: AppMode): void {
    if (mode === "free") {
      if (this.petLocation === "inIsland") this.leaveIsland();
    } else if (this.petLocation !== "inIsland") {
      this.enterIslandDirectly();
    }
  }

  /** Brings the free pet out onto the desktop, standing on the ground line. */
  leaveIsland(): void {
    if (this.petLocation !== "inIsland") return;
    const { island, freePetRenderer, freeAnimController, hitTester, speechBubble } = this.parts;
    this.parts.activityManager.setPelkoOutside(true);
    island.triggerPopRipple();
    island.setOutside(true);
    this.freePos.y = this.groundY;
    const container = freePetRenderer.container;
    freePetRenderer.setShown(true);
    this.placeFreePet(this.freePos.x, this.freePos.y);
    freeAnimController.setState("happy", 0.15);
    hitTester.register(container);
    hitTester.register(speechBubble.el);
    this.petLocation = "free";
    this.currentMode = "free";
    void this.parts.bridge.setAppMode("free");
  }

  /** Starts the free pet's flight back into the island. */
  enterIslandDirectly(): void {
    if (this.petLocation === "inIsland" || this.petLocation === "entering") return;
    this.petLocation = "entering";
    this.transitionStartTime = this.parts.frames.now() / 1000;
    this.transitionStartPos = { ...this.freePos };
    this.transitionStartScale = 1;
    this.parts.freeAnimController.setState("curious", 0.1);
    this.parts.speechBubble.hide();
    this.parts.island.setDockingReady(true);
  }

  finishEnteringIsland(): void {
    const { island, freePetRenderer, islandAnimController, hitTester, speechBubble } = this.parts;
    this.petLocation = "inIsland";
    this.parts.activityManager.setPelkoOutside(false);
    const container = freePetRenderer.container;
    freePetRenderer.setShown(false);
    hitTester.unregister(container);
    hitTester.unregister(speechBubble.el);
    island.setOutside(false);
    island.triggerDockEnterOvershoot();
    islandAnimController.setState("idle", 0.2);
    this.currentMode = "island";
    void this.parts.bridge.setAppMode("island");
  }

  /**
   * Draws the shown pet for the frame at `t` seconds, `dt` after the last
   * one. Answers the seconds the page may wait before the next frame (see
   * `FrameHandler`): none while the pet flies, blinks, twitches or blends,
   * else until its motion would show or the next blink or twitch is due.
   */
  frame(t: number, dt: number): number {
    const { islandPetPainter, islandAnimController, freePetPainter, freeAnimController } =
      this.parts;
    if (this.motionPaused) return Infinity;
    if (this.petLocation === "inIsland") {
      return this.paint(islandPetPainter, islandAnimController, t, dt);
    }
    if (this.petLocation === "entering") {
      const a = Math.min(1, (t - this.transitionStartTime) / this.transitionDuration);
      const e = easeInOutCubic(a);
      const dock = this.getIslandDockPos();
      const start = this.transitionStartPos;
      const scale = this.transitionStartScale + (DOCKED_SCALE - this.transitionStartScale) * e;
      this.freePos = { x: start.x + (dock.x - start.x) * e, y: start.y + (dock.y - start.y) * e };
      this.placeFreePet(this.freePos.x, this.freePos.y, `scale(${scale.toFixed(2)})`);
      freePetPainter.paint(freeAnimController.update(t, dt), t);
      if (a >= 1) this.finishEnteringIsland();
      return 0;
    }
    this.placeFreePet(this.freePos.x, this.freePos.y, FACING[this.walkDirection]);
    const wait = this.paint(freePetPainter, freeAnimController, t, dt);
    this.parts.speechBubble.updatePosition(this.freePos.x, this.freePos.y);
    return wait;
  }

  /** Holds the pet still (true) or lets it move again (false); for measuring what idles. */
  pauseMotion(paused: boolean): void {
    this.motionPaused = paused;
  }

  private paint(painter: PetPainter, anim: PetAnimController, t: number, dt: number): number {
    const pose = anim.update(t, dt);
    painter.paint(pose, t);
    return Math.min(
      painter.secondsUntilVisibleMotion(),
      anim.secondsUntilMicroAnimation(t, pose.eyeType),
    );
  }

  /** Where the free pet docks: near the pill's left end, at its vertical centre. */
  getIslandDockPos(): Point {
    const box = this.parts.island.el.getBoundingClientRect();
    return { x: box.left + 24, y: box.top + box.height / 2 };
  }

  private setGroundY(y: number): void {
    this.groundY = y;
    if (this.petLocation === "inIsland" || this.petLocation === "free") this.freePos.y = y;
  }

  private placeFreePet(x: number, y: number, extra = ""): void {
    // Tenths of a pixel are what is written; a pet standing still is not placed again.
    const tenthsX = Math.round(x * 10);
    const tenthsY = Math.round(y * 10);
    const placed = this.placed;
    if (tenthsX === placed.x && tenthsY === placed.y && extra === placed.extra) return;
    placed.x = tenthsX;
    placed.y = tenthsY;
    placed.extra = extra;
    this.parts.freePetRenderer.container.style.transform =
      `translate3d(${x.toFixed(1)}px, ${y.toFixed(1)}px, 0) ${extra}`.trim();
  }
}
