import type { AppMode } from "../bridge/records";
import { IslandController } from "../island/island-controller";
import { PetAnimController, PetRenderer, type PetAccessory } from "../pet";
import type { FrameSource } from "./frame-source";
import { computeGroundY } from "./ground";
import { HitTester } from "./hit-tester";
import { readKey } from "./page-storage";
import type { PageServices } from "./page-services";
import { createPublicApi } from "./public-api";
import { SpeechBubble } from "./speech-bubble";

/** Where the pet is. */
export type PetLocation = "inIsland" | "leaving" | "free" | "dragging" | "approaching" | "entering";

export interface AppMainEnvironment {
  win: Window;
  frames: FrameSource;
  storage: Storage | null;
}

interface Point {
  x: number;
  y: number;
}

const MIN_FRAME_DT = 0.001;
const MAX_FRAME_DT = 0.05;
/** A double click here stays with the island instead of sending the pet out. */
const HUB_OR_CONTROL = ".slot-expanded, button, input, select, textarea";
/** Scale of the free pet at the end of its flight into the island. */
const DOCKED_SCALE = 0.4;

function clamp(value: number, min: number, max: number): number {
  return Math.min(max, Math.max(min, value));
}

/** Cubic ease in and out over 0..1. */
function easeInOutCubic(a: number): number {
  return a < 0.5 ? 4 * a * a * a : 1 - (2 - 2 * a) ** 3 / 2;
}

/**
 * The application object: builds both pets and the island, wires the
 * page-wide events, installs `window.pelko` and runs the frame loop. Nothing
 * keeps a reference to it; it lives through its subscriptions and its loop.
 */
export class AppMain {
  readonly islandPetRenderer: PetRenderer;
  readonly islandAnimController: PetAnimController;
  readonly islandController: IslandController;
  readonly freePetRenderer: PetRenderer;
  readonly freeAnimController: PetAnimController;
  readonly speechBubble: SpeechBubble;
  readonly hitTester: HitTester;

  lastTimeSec = 0;
  isRunning = true;
  currentMode: AppMode = "island";
  petLocation: PetLocation = "inIsland";
  groundY: number;
  /** Top-left corner of the free pet's container, page px. */
  freePos: Point;
  walkDirection: 1 | -1 = 1;
  transitionStartTime = 0;
  transitionDuration = 0.28;
  transitionStartPos: Point = { x: 0, y: 0 };
  transitionStartScale = 1;
  fullscreenAutoHide = true;
  isFullscreenActive = false;

  private readonly win: Window;
  private readonly doc: Document;
  private readonly frames: FrameSource;
  private readonly storage: Storage | null;

  constructor(
    readonly services: PageServices,
    { win, frames, storage }: AppMainEnvironment,
  ) {
    this.win = win;
    this.doc = win.document;
    this.frames = frames;
    this.storage = storage;
    const { appBridge, gamificationManager } = services;

    this.islandPetRenderer = new PetRenderer(true, this.doc);
    this.islandAnimController = new PetAnimController();
    this.islandController = new IslandController(
      this.islandPetRenderer,
      this.islandAnimController,
      services,
      { win, storage },
    );
    this.islandController.start();
    this.layer("island-viewport").append(
      this.islandController.ambientGlowEl,
      this.islandController.musicParticles.canvas,
      this.islandController.el,
    );

    this.freePetRenderer = new PetRenderer(false, this.doc);
    this.freeAnimController = new PetAnimController();
    this.freePetRenderer.container.style.display = "none";
    this.speechBubble = new SpeechBubble(this.doc);
    this.layer("free-viewport").append(this.freePetRenderer.container, this.speechBubble.el);

    this.groundY = this.computeGroundY();
    this.freePos = { x: Math.max(100, win.innerWidth - 180), y: this.groundY };

    this.hitTester = new HitTester("main", appBridge, win, frames);
    this.hitTester.register(this.islandController.el);

    this.setupInteractions();
    this.setupBridge();
    this.exposePublicApi();

    void appBridge.getWorkArea().then((area) => {
      if (area?.height) this.setGroundY(this.computeGroundY(area.height, area.scale_factor));
    });

    const equipped = gamificationManager.getEquippedAccessory();
    if (equipped !== "none") this.wearAccessory(equipped);

    this.islandController.setState("idle");
    services.activityManager.reannounceActive();

    this.lastTimeSec = frames.now() / 1000;
    frames.requestFrame((t) => this.animationLoop(t));
  }

  computeGroundY(height?: number, scale?: number): number {
    return computeGroundY(this.win.innerHeight, height, scale);
  }

  /** The animation of the pet that is shown: the island pet while it sits in the island. */
  activeAnimController(): PetAnimController {
    return this.petLocation === "inIsland" ? this.islandAnimController : this.freeAnimController;
  }

  wearAccessory(name: PetAccessory): void {
    this.islandAnimController.setAccessory(name);
    this.freeAnimController.setAccessory(name);
  }

  /** Shows `text` in the bubble beside the free pet. */
  sayBesidePet(text: string, ms?: number): void {
    this.speechBubble.say(text, ms);
    this.speechBubble.updatePosition(this.freePos.x, this.freePos.y);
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
    this.services.activityManager.setPelkoOutside(true);
    this.islandController.triggerPopRipple();
    this.islandController.setOutside(true);
    this.freePos.y = this.groundY;
    const container = this.freePetRenderer.container;
    container.style.display = "inline-flex";
    this.placeFreePet(this.freePos.x, this.freePos.y);
    this.freeAnimController.setState("happy", 0.15);
    this.hitTester.register(container);
    this.hitTester.register(this.speechBubble.el);
    this.petLocation = "free";
    this.currentMode = "free";
    void this.services.appBridge.setAppMode("free");
  }

  /** Starts the free pet's flight back into the island. */
  enterIslandDirectly(): void {
    if (this.petLocation === "inIsland" || this.petLocation === "entering") return;
    this.petLocation = "entering";
    this.transitionStartTime = this.frames.now() / 1000;
    this.transitionStartPos = { ...this.freePos };
    this.transitionStartScale = 1;
    this.freeAnimController.setState("curious", 0.1);
    this.speechBubble.hide();
    this.islandController.setDockingReady(true);
  }

  finishEnteringIsland(): void {
    this.petLocation = "inIsland";
    this.services.activityManager.setPelkoOutside(false);
    const container = this.freePetRenderer.container;
    container.style.display = "none";
    this.hitTester.unregister(container);
    this.hitTester.unregister(this.speechBubble.el);
    this.islandController.setOutside(false);
    this.islandController.triggerDockEnterOvershoot();
    this.islandAnimController.setState("idle", 0.2);
    this.currentMode = "island";
    void this.services.appBridge.setAppMode("island");
  }

  /** One frame: `timeMs` is the frame's time stamp on the page clock. */
  animationLoop(timeMs: number): void {
    const t = timeMs / 1000;
    const dt = clamp(t - this.lastTimeSec, MIN_FRAME_DT, MAX_FRAME_DT);
    this.lastTimeSec = t;
    this.islandController.update(dt);

    if (this.petLocation === "inIsland") {
      this.islandPetRenderer.render(this.islandAnimController.update(t, dt));
    } else if (this.petLocation === "entering") {
      const a = Math.min(1, (t - this.transitionStartTime) / this.transitionDuration);
      const e = easeInOutCubic(a);
      const dock = this.getIslandDockPos();
      const start = this.transitionStartPos;
      const scale = this.transitionStartScale + (DOCKED_SCALE - this.transitionStartScale) * e;
      this.freePos = { x: start.x + (dock.x - start.x) * e, y: start.y + (dock.y - start.y) * e };
      this.placeFreePet(this.freePos.x, this.freePos.y, `scale(${scale.toFixed(2)})`);
      this.freePetRenderer.render(this.freeAnimController.update(t, dt));
      if (a >= 1) this.finishEnteringIsland();
    } else {
      this.placeFreePet(this.freePos.x, this.freePos.y, `scaleX(${this.walkDirection})`);
      this.freePetRenderer.render(this.freeAnimController.update(t, dt));
      this.speechBubble.updatePosition(this.freePos.x, this.freePos.y);
    }

    if (this.isRunning) this.frames.requestFrame((next) => this.animationLoop(next));
  }

  /** Where the free pet docks: near the pill's left end, at its vertical centre. */
  getIslandDockPos(): Point {
    const box = this.islandController.el.getBoundingClientRect();
    return { x: box.left + 24, y: box.top + box.height / 2 };
  }

  private setGroundY(y: number): void {
    this.groundY = y;
    if (this.petLocation === "inIsland" || this.petLocation === "free") this.freePos.y = y;
  }

  private placeFreePet(x: number, y: number, extra = ""): void {
    this.freePetRenderer.container.style.transform =
      `translate3d(${x.toFixed(1)}px, ${y.toFixed(1)}px, 0) ${extra}`.trim();
  }

  private layer(id: string): HTMLElement {
    const el = this.doc.getElementById(id);
    if (!el) throw new Error(`the page lacks #${id}`);
    return el;
  }

  private setupInteractions(): void {
    this.islandController.el.addEventListener("dblclick", (e) => {
      // The pill's own rules ran first: a double click inside the hub stays there.
      const inHub = e.target instanceof Element && e.target.closest(HUB_OR_CONTROL) !== null;
      if (inHub) return;
      if (this.islandController.getState().startsWith("expanded")) return;
      this.toggleMode();
    });
    this.freePetRenderer.container.addEventListener("dblclick", () => this.enterIslandDirectly());
    this.win.addEventListener("keydown", (e) => {
      if (e.key === "Escape" && this.petLocation !== "inIsland") this.enterIslandDirectly();
    });
    this.win.addEventListener("resize", () => this.setGroundY(this.computeGroundY()));
  }

  private setupBridge(): void {
    const { appBridge: bridge, eventBus: bus, gamificationManager } = this.services;
    const storage = this.storage;

    void bridge.listenToEvent("mode-changed", (mode) => {
      if (mode === "free" && this.petLocation === "inIsland") this.leaveIsland();
      else if (mode === "island" && this.petLocation !== "inIsland") this.enterIslandDirectly();
    });
    void bridge.listenToEvent("request-mode", (mode) =>
      this.setMode(mode === "free" ? "free" : "island"),
    );
    void bridge.listenToEvent("hotkey-triggered", (action) => {
      if (action === "toggle-mode") this.toggleMode();
    });
    bus.on("app:toggle-mode", () => this.toggleMode());
    bus.on("pet:action", (action) => {
      // Payloads come from all over the page: check them rather than trust the type.
      if (action?.type === "state" && typeof action.payload === "string") {
        this.activeAnimController().setState(action.payload);
      }
    });
    void bridge.listenToEvent("pet-say", (text) => {
      if (typeof text === "string") this.sayBesidePet(text, 4500);
    });

    const ignoreList = readKey(storage, "pelko_window_ignore_list");
    if (ignoreList) {
      const names = ignoreList
        .split(",")
        .map((name) => name.trim().toLowerCase())
        .filter((name) => name !== "");
      void bridge.setWindowIgnoreList(names);
    }

    bus.on("settings:window-ignore-list-changed", (list) => {
      if (Array.isArray(list)) void bridge.setWindowIgnoreList(list);
    });
    bus.on("pet:accessory-changed", (name) => this.wearAccessory(name));
    bus.on("pet:ambient-headphones", (on) =>
      this.wearAccessory(on ? "headphones" : gamificationManager.getEquippedAccessory()),
    );

    this.fullscreenAutoHide = readKey(storage, "pelko_fullscreen_autohide") !== "off";
    void bridge.listenToEvent("fullscreen-changed", (active) => {
      this.isFullscreenActive = Boolean(active);
      this.applyFullscreenAutoHide();
    });
    bus.on("settings:fullscreen-autohide-changed", (on) => {
      this.fullscreenAutoHide = Boolean(on);
      this.applyFullscreenAutoHide();
    });
    bus.on("pet:say", (message) => {
      const text = message?.text;
      if (typeof text === "string" && text !== "" && this.petLocation !== "inIsland") {
        this.sayBesidePet(text, 4000);
      }
    });
  }

  private applyFullscreenAutoHide(): void {
    this.doc.body.classList.toggle(
      "fullscreen-hidden",
      this.fullscreenAutoHide && this.isFullscreenActive,
    );
  }

  private exposePublicApi(): void {
    this.win.pelko = createPublicApi(this);
  }
}
