// The free pet: where it is, how it leaves and re-enters the island, and how it moves on the
// desktop layer.
import type { AppBridge } from "../bridge/app-bridge";
import type { AppMode, WalkableWindow } from "../bridge/records";
import type { Bus } from "../bus/event-bus";
import { WALK_WINDOWS, type RoamingPetEvents } from "./roaming-pet-events";
import type { IslandController } from "../island/island-controller";
import { listenDom } from "../lifecycle/disposables";
import { Feature } from "../lifecycle/feature";
import type { BehaviorScheduler, PetAnimController, PetPainter, PetRenderer } from "../pet";
import { type SettingsStore } from "../settings/settings";
import type { LanguageManager } from "../i18n/language-manager";
import type { ActivityManager } from "../island/activity-manager";
import type { DailyProductivity } from "../services/daily-productivity";
import type { GamificationManager } from "../services/gamification-manager";
import type { SoundEngine } from "../services/sound-engine";
import type { WellnessManager } from "../services/wellness-manager";
import { CursorChase } from "./cursor-chase";
import type { FrameSource } from "./frame-source";
import { computeGroundY } from "./ground";
import type { HitTester } from "./hit-tester";
import { PetPhysics, type Platform } from "./pet-physics";
import {
  APPROACH_RADIUS,
  advanceStar,
  distance,
  easeInOutCubic,
  petCentre,
  releaseOutcome,
  STAR_REACH,
  STAR_SIDE,
  STAR_TILT_DEG,
  STAR_TOP,
  STAR_SPEED,
  starCaught,
  starDrawnX,
  starWithinJump,
  toPlatforms,
  type Point,
  type Star,
} from "./roaming-rules";
import type { SpeechBubble } from "./speech-bubble";

export type { Point } from "./roaming-rules";

/** Where the pet is. */
export type PetLocation = "inIsland" | "leaving" | "free" | "dragging" | "approaching" | "entering";

/** A double click here stays with the island instead of sending the pet out. */
const HUB_OR_CONTROL = ".slot-expanded, button, input, select, textarea";
/** A click here belongs to the notification card, not to the pet's return. */
const NOTIFICATION_PARTS = ".slot-notification, .notif-btn";
/** Scale of the free pet at the end of its flight into the island. */
const DOCKED_SCALE = 0.4;
const APPROACH_SCALE = 0.75;
/** The drawn position moves this share of the way to the held pet each frame. */
const DRAG_FOLLOW = 0.35;
const CALM_FRAMES_PER_SECOND = 30;
const GRAVITY = 1900;
const BOUNCE = 0.35;
const HOP_OUT_VY = -380;
const HOP_OUT_SPREAD = 40;
const LANDING_REACTION_SPEED = 120;
const LANDING_HINT_MS = 5500;
const LANDING_RETURN_MS = 550;
const WALK_SPEED = 55;
const CHASE_SPEED = 185;
const CHASE_REACH = 46;
const CHASE_JUMP_CHANCE = 0.03;
const CHASE_JUMP_HEIGHT = 110;
const CHASE_JUMP_VY = -440;
const CHASE_HOP_VY = -300;
const CHASE_CELEBRATE_S = 1.1;
const STAR_WALK_SPEED = 210;
const STAR_JUMP_VY = -480;
const STAR_CATCH_HOP_VY = -340;
const STAR_XP = 10;
const PAT_XP = 5;
/** Look-at offsets of the free pet are divided by this many px. */
const LOOK_RANGE = 120;

const STAR_SVG =
  '<svg viewBox="0 0 24 24" width="26" height="26" aria-hidden="true"><polygon points="12 2 15.09 8.26 22 9.27 17 14.14 18.18 21.02 12 17.77 5.82 21.02 7 14.14 2 9.27 8.91 8.26 12 2" fill="#fbbf24" stroke="#fef3c7" stroke-width="1.5"/></svg>';

/** What the roaming pet moves between. */
export interface RoamingPetParts {
  win: Window;
  frames: FrameSource;
  bus: Bus<RoamingPetEvents>;
  bridge: AppBridge;
  settings: SettingsStore;
  services: {
    activityManager: ActivityManager;
    soundEngine: SoundEngine;
    gamificationManager: GamificationManager;
    dailyProductivity: DailyProductivity;
    wellnessManager: WellnessManager;
    languageManager: LanguageManager;
  };
  island: IslandController;
  islandPetRenderer: PetRenderer;
  islandPetPainter: PetPainter;
  islandAnimController: PetAnimController;
  freePetRenderer: PetRenderer;
  freePetPainter: PetPainter;
  freeAnimController: PetAnimController;
  freeScheduler: () => BehaviorScheduler;
  speechBubble: SpeechBubble;
  hitTester: HitTester;
  /** Asks the frame loop for a frame: something started to move from outside a frame. */
  wake?: () => void;
  /** Uniform in [0, 1); tests hand in their own. */
  random?: () => number;
}

/**
 * Where the pet is: in the island, or out on the desktop as the free pet,
 * and the moves between the two: the hop out, falls and bounces on the
 * ground and on window tops, walking, being dragged and flung, the flight
 * back in, the cursor chase and the falling star. Draws whichever pet is
 * shown, one frame at a time.
 */
export class RoamingPet extends Feature {
  currentMode: AppMode = "island";
  petLocation: PetLocation = "inIsland";
  private calmPaced = false;
  readonly physics: PetPhysics;
  readonly chase: CursorChase;
  isPointerDown = false;
  pointerDownPos: Point = { x: 0, y: 0 };
  pointerDownTime = 0;
  dragFollowX = 0;
  dragFollowY = 0;
  transitionStartTime = 0;
  transitionDuration = 0.28;
  transitionStartPos: Point = { x: 0, y: 0 };
  transitionStartScale = 1;
  hasShownLandingHint = false;
  starEl: HTMLElement | null = null;
  starPos: Star | null = null;
  lastTimeSec = 0;
  /** The last window list as the back end sent it, in screen px. */
  private windows: WalkableWindow[] = [];
  /** The work area's scale factor: screen px per page px. */
  private scale = 1;
  private readonly random: () => number;
  private readonly landingReturn = this.ownTimeout();
  /** Bench switch: the shown pet keeps its last drawn pose and asks for no frames. */
  motionPaused = false;
  private readonly placed = { x: NaN, y: NaN, extra: "" };

  constructor(private readonly parts: RoamingPetParts) {
    super();
    this.random = parts.random ?? Math.random;
    const win = parts.win;
    const viewport = () => ({ width: win.innerWidth, height: win.innerHeight });
    this.physics = new PetPhysics(0, 0, {
      groundY: 0,
      gravity: GRAVITY,
      bounce: BOUNCE,
      onLand: (speed) => this.onLand(speed),
      viewport,
    });
    this.chase = new CursorChase(win.document, parts.bridge, () => this.petLocation === "free");
  }

  get isChasingCursor(): boolean {
    return this.chase.isChasingCursor;
  }

  override start(): void {
    this.own(() => this.paceCalmMotion(false));
    const { win, bus, bridge, settings, island, freePetRenderer, speechBubble } = this.parts;
    const ground = this.computeGroundY();
    this.physics.groundY = ground;
    this.physics.x = Math.max(100, win.innerWidth - 180);
    this.physics.y = ground;
    this.physics.isGrounded = true;
    this.physics.setWalkOnWindows(settings.get(WALK_WINDOWS));
    this.scale = win.devicePixelRatio || 1;
    this.lastTimeSec = this.parts.frames.now() / 1000;
    this.chase.start();
    this.own(() => this.chase.dispose());
    this.own(() => this.clearFallingStar());

    this.own(
      listenDom(island.el, "dblclick", (e) => {
        // The pill's own rules ran first: a double click inside the hub stays there.
        const inHub = e.target instanceof Element && e.target.closest(HUB_OR_CONTROL) !== null;
        if (inHub || island.getState().startsWith("expanded")) return;
        this.toggleMode();
      }),
    );
    this.own(
      listenDom(island.el, "click", (e) => {
        const onCard = e.target instanceof Element && e.target.closest(NOTIFICATION_PARTS) !== null;
        if (!onCard && this.petLocation !== "inIsland") this.enterIslandDirectly();
      }),
    );
    this.own(
      listenDom(win, "keydown", (e: KeyboardEvent) => {
        if (e.key === "Escape" && this.petLocation !== "inIsland") this.enterIslandDirectly();
      }),
    );
    const container = freePetRenderer.container;
    this.own(listenDom(container, "pointerenter", (e: PointerEvent) => this.onHover(e, true)));
    this.own(listenDom(container, "pointerleave", (e: PointerEvent) => this.onHover(e, false)));
    this.own(listenDom(container, "pointerdown", (e: PointerEvent) => this.onPress(e)));
    this.own(listenDom(win, "pointermove", (e: PointerEvent) => this.onPointerMove(e)));
    this.own(listenDom(win, "pointerup", (e: PointerEvent) => this.onRelease(e)));
    this.own(listenDom(win, "pointercancel", (e: PointerEvent) => this.onRelease(e)));
    this.own(listenDom(container, "dblclick", () => this.enterIslandDirectly()));
    this.own(listenDom(speechBubble.el, "click", () => speechBubble.hide()));

    this.own(bus.on("pet:toggle-chase-cursor", (on) => this.setChaseCursor(Boolean(on))));
    this.own(bus.on("pet:drop-star", () => this.spawnFallingStar()));
    this.own(
      bus.on("settings:walk-windows-changed", (on) => {
        this.physics.setWalkOnWindows(Boolean(on));
        this.wake();
      }),
    );
    this.own(
      bridge.listenToEvent("walkable-windows-updated", (list) => {
        if (!Array.isArray(list)) return;
        this.windows = list;
        this.applyWindows();
      }),
    );

    let active = true;
    this.own(() => (active = false));
    // The last work area the back end gave: the ground follows it.
    let workArea: { height: number; scale: number } | null = null;
    const readWorkArea = () =>
      void bridge.getWorkArea().then((area) => {
        if (!active || !area?.height) return;
        workArea = { height: area.height, scale: area.scale_factor };
        this.setGroundY(this.computeGroundY(area.height, area.scale_factor));
        if (area.scale_factor > 0) this.scale = area.scale_factor;
        this.applyWindows();
      });
    readWorkArea();
    // The page's size follows the window, which follows its monitor: the
    // ground comes from the page and the last work area at once, and from
    // the new work area when it answers. (A page a pixel taller or shorter,
    // as the host makes it for a moment to repaint it whole, keeps its ground.)
    this.own(
      listenDom(win, "resize", () => {
        this.setGroundY(this.computeGroundY(workArea?.height, workArea?.scale));
        readWorkArea();
      }),
    );
    // A change of the screen may move the window without resizing it, or
    // change only the work area; the window list is asked for again, as the
    // windows' places relative to the page may have changed with it.
    this.own(
      bridge.listenToEvent("screen-changed", () => {
        readWorkArea();
        void bridge.getWalkableWindows().then((list) => {
          if (!active || !Array.isArray(list)) return;
          this.windows = list;
          this.applyWindows();
        });
      }),
    );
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

  /** True while the free pet's own motion (not its behaviour scheduler) steers it. */
  isSteered(): boolean {
    return this.starPos !== null || this.chase.isChasingCursor;
  }

  /**
   * True while the pet (or its star) moves fast: falling, flung, dragged,
   * hopping out of the island or flying back into it, a star falling. A walk
   * or a chase on the ground is no fast motion.
   */
  get movesFast(): boolean {
    const location = this.petLocation;
    if (location === "inIsland") return false;
    if (location !== "free") return true;
    return !this.physics.isGrounded || this.starPos !== null;
  }

  /** True while something moves on the desktop layer and must be drawn every frame. */
  isInMotion(): boolean {
    const location = this.petLocation;
    if (location === "inIsland") return false;
    if (location !== "free") return true;
    return this.starPos !== null || this.chase.isChasingCursor || this.physics.isMoving();
  }

  /** Shows `text` in the bubble beside the free pet. */
  sayBesidePet(text: string, ms?: number): void {
    this.parts.speechBubble.say(text, ms);
    this.parts.speechBubble.updatePosition(this.physics.x, this.physics.y);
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

  /** The pet hops out of the island's left end onto the desktop. */
  leaveIsland(): void {
    if (this.petLocation !== "inIsland") return;
    const { island, freePetRenderer, freeAnimController, hitTester, speechBubble } = this.parts;
    this.petLocation = "leaving";
    this.parts.services.activityManager.setPelkoOutside(true);
    island.triggerPopRipple();
    island.setOutside(true);

    const dock = this.getIslandDockPos();
    const vx = (this.random() * 2 - 1) * HOP_OUT_SPREAD;
    this.physics.launch(dock.x, dock.y, vx, HOP_OUT_VY);

    freePetRenderer.setShown(true);
    this.placeFreePet(this.physics.x, this.physics.y);
    freeAnimController.setState("happy", 0.15);
    hitTester.register(freePetRenderer.container);
    hitTester.register(speechBubble.el);
    this.currentMode = "free";
    void this.parts.bridge.setAppMode("free");
    this.wake();
  }

  /** Starts the free pet's flight back into the island. */
  enterIslandDirectly(): void {
    if (this.petLocation === "inIsland" || this.petLocation === "entering") return;
    this.petLocation = "entering";
    this.transitionStartTime = this.parts.frames.now() / 1000;
    this.transitionStartPos = { x: this.physics.x, y: this.physics.y };
    this.transitionStartScale = 1;
    this.parts.freeAnimController.setState("curious", 0.1);
    this.parts.speechBubble.hide();
    this.parts.island.setDockingReady(true);
    this.wake();
  }

  finishEnteringIsland(): void {
    const { island, freePetRenderer, islandAnimController, hitTester, speechBubble } = this.parts;
    this.setChaseCursor(false);
    this.clearFallingStar();
    this.petLocation = "inIsland";
    this.parts.services.activityManager.setPelkoOutside(false);
    const container = freePetRenderer.container;
    freePetRenderer.setShown(false);
    hitTester.unregister(container);
    hitTester.unregister(speechBubble.el);
    island.setOutside(false);
    island.triggerDockEnterOvershoot();
    islandAnimController.setState("idle", 0.2);
    this.currentMode = "island";
    this.hasShownLandingHint = false;
    void this.parts.bridge.setAppMode("island");
  }

  setChaseCursor(on: boolean): void {
    if (on === this.chase.isChasingCursor) return;
    const { bus, freeAnimController, services } = this.parts;
    this.chase.stopChasing();
    if (on) {
      // The flag goes up first: the hop out sees the chase as already on.
      this.chase.isChasingCursor = true;
      bus.emit("pet:chase-state-changed", true);
      if (this.petLocation === "inIsland") this.leaveIsland();
      this.parts.freeScheduler().setEnabled(false);
      services.soundEngine.playCuteChirp("happy");
      this.sayBesidePet(services.languageManager.t().petHub.chaseStartedMsg, 3000);
      this.chase.startChasing();
      this.wake();
    } else {
      bus.emit("pet:chase-state-changed", false);
      this.parts.freeScheduler().setEnabled(true);
      if (this.petLocation === "free") freeAnimController.setState("idle", 0.2);
    }
  }

  spawnFallingStar(): void {
    if (this.petLocation === "inIsland") this.leaveIsland();
    this.clearFallingStar();
    const { win } = this.parts;
    const doc = win.document;
    const el = doc.createElement("div");
    el.className = "pelko-falling-star";
    el.innerHTML = STAR_SVG;
    const span = Math.max(0, win.innerWidth - 2 * STAR_SIDE);
    this.starPos = {
      x: STAR_SIDE + this.random() * span,
      y: STAR_TOP,
      vy: STAR_SPEED,
      phase: this.random() * 6.28,
    };
    this.starEl = el;
    this.placeStar(this.starPos);
    doc.getElementById("free-viewport")?.appendChild(el);
    this.parts.services.soundEngine.playCuteChirp("click");
    this.wake();
  }

  clearFallingStar(): void {
    this.starEl?.remove();
    this.starEl = null;
    this.starPos = null;
  }

  /** Where the free pet docks: near the pill's left end, at its vertical centre. */
  getIslandDockPos(): Point {
    const box = this.parts.island.el.getBoundingClientRect();
    return { x: box.left + 24, y: box.top + box.height / 2 };
  }

  /**
   * Draws the shown pet for the frame at `t` seconds, `dt` after the last
   * one. Answers the seconds the page may wait before the next frame (see
   * `FrameHandler`): none while anything moves on the desktop layer (a fall,
   * a fling, a walk, a drag, a flight, a chase, a star), else until the
   * pet's own motion would show or its next blink or twitch is due.
   */
  frame(t: number, dt: number): number {
    this.lastTimeSec = t;
    const location = this.petLocation;
    this.paceCalmMotion(
      !this.parts.island.isMoving &&
        (location === "inIsland" || (location === "free" && this.physics.isGrounded)),
    );
    if (this.motionPaused) return Infinity;
    const { islandPetPainter, islandAnimController, freePetPainter, freeAnimController } =
      this.parts;
    const physics = this.physics;
    switch (this.petLocation) {
      case "inIsland":
        return this.paint(islandPetPainter, islandAnimController, t, dt);
      case "leaving":
        physics.update(dt);
        this.placeFreePet(physics.x, physics.y, FACING[physics.walkDirection]);
        this.paint(freePetPainter, freeAnimController, t, dt);
        if (physics.isGrounded) this.petLocation = "free";
        return 0;
      case "free": {
        this.steer(t, dt);
        physics.update(dt);
        this.placeFreePet(physics.x, physics.y, FACING[physics.walkDirection]);
        const wait = this.paint(freePetPainter, freeAnimController, t, dt);
        this.parts.speechBubble.updatePosition(physics.x, physics.y);
        return this.isInMotion() ? 0 : wait;
      }
      case "dragging":
      case "approaching": {
        this.dragFollowX += (physics.x - this.dragFollowX) * DRAG_FOLLOW;
        this.dragFollowY += (physics.y - this.dragFollowY) * DRAG_FOLLOW;
        const scale = this.petLocation === "approaching" ? `scale(${APPROACH_SCALE})` : "";
        this.placeFreePet(this.dragFollowX, this.dragFollowY, scale);
        this.paint(freePetPainter, freeAnimController, t, dt);
        return 0;
      }
      case "entering": {
        const a = Math.min(1, (t - this.transitionStartTime) / this.transitionDuration);
        const e = easeInOutCubic(a);
        const dock = this.getIslandDockPos();
        const start = this.transitionStartPos;
        const scale = this.transitionStartScale + (DOCKED_SCALE - this.transitionStartScale) * e;
        const x = start.x + (dock.x - start.x) * e;
        const y = start.y + (dock.y - start.y) * e;
        this.placeFreePet(x, y, `scale(${scale.toFixed(2)})`);
        freePetPainter.paint(freeAnimController.update(t, dt), t);
        if (a >= 1) this.finishEnteringIsland();
        return 0;
      }
    }
  }

  /**
   * A pet sitting in a still pill or about on the ground (walking, idling,
   * chasing) is drawn at most `CALM_FRAMES_PER_SECOND` times a second: each
   * repaint costs this web view a few ms whatever it shows, and blinks and
   * walking steps drawn half as often look the same. Falls, flings, drags,
   * flights and a pill changing size keep the display's refresh.
   */
  private paceCalmMotion(calm: boolean): void {
    if (calm === this.calmPaced) return;
    this.calmPaced = calm;
    this.parts.frames.setPace("calm-pet", calm ? CALM_FRAMES_PER_SECOND : null);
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

  /** The free pet's own goals this frame: the star first, then the chase, else its scheduler's walk. */
  private steer(t: number, dt: number): void {
    const physics = this.physics;
    const anim = this.parts.freeAnimController;
    const star = this.starPos;
    if (star) {
      advanceStar(star, dt);
      this.placeStar(star);
      const centre = petCentre(physics);
      this.lookAtPoint({ x: starDrawnX(star) + 13, y: star.y + 13 });
      const dx = starDrawnX(star) + 13 - centre.x;
      if (starCaught(star, physics)) {
        this.catchStar();
      } else if (Math.abs(dx) > STAR_REACH) {
        this.walkTowards(dx, STAR_WALK_SPEED, 0.1);
      } else {
        physics.vx = 0;
        if (starWithinJump(star, physics)) physics.hop(STAR_JUMP_VY);
      }
      return;
    }
    const target = this.chase.isChasingCursor ? this.chase.chaseTargetPos : null;
    if (target) {
      this.lookAtPoint(target);
      const centre = petCentre(physics);
      const dx = target.x - centre.x;
      if (t < this.chase.chaseCelebrateUntil) {
        physics.vx = 0;
      } else if (Math.abs(dx) > CHASE_REACH) {
        this.walkTowards(dx, CHASE_SPEED, 0.12);
        if (centre.y - target.y > CHASE_JUMP_HEIGHT && this.random() < CHASE_JUMP_CHANCE) {
          physics.hop(CHASE_JUMP_VY);
        }
      } else {
        physics.vx = 0;
        this.chase.chaseCelebrateUntil = t + CHASE_CELEBRATE_S;
        anim.setState("happy", 0.12);
        physics.hop(CHASE_HOP_VY);
        this.parts.services.soundEngine.playCuteChirp("click");
      }
      return;
    }
    if (anim.getStateName() === "walk") physics.vx = physics.walkDirection * WALK_SPEED;
    else if (physics.isGrounded) physics.vx = 0;
  }

  private walkTowards(dx: number, speed: number, blend: number): void {
    const direction = dx < 0 ? -1 : 1;
    this.physics.walkDirection = direction;
    this.physics.vx = direction * speed;
    this.parts.freeAnimController.setState("walk", blend);
  }

  private catchStar(): void {
    const { bus, services } = this.parts;
    this.clearFallingStar();
    const total = services.wellnessManager.recordStarCaught();
    services.gamificationManager.addXP(STAR_XP, "Caught falling star");
    services.dailyProductivity.recordXP(STAR_XP);
    bus.emit("pet:star-caught", { total });
    services.soundEngine.playCuteChirp("level-up");
    this.parts.freeAnimController.setState("happy", 0.1);
    this.physics.hop(STAR_CATCH_HOP_VY);
    this.sayBesidePet(`+${STAR_XP} XP! (${total})`, 2600);
  }

  private lookAtPoint(point: Point): void {
    const centre = petCentre(this.physics);
    this.parts.freeAnimController.lookAt(
      (point.x - centre.x) / LOOK_RANGE,
      (point.y - centre.y) / LOOK_RANGE,
    );
  }

  private onLand(speed: number): void {
    if (speed <= LANDING_REACTION_SPEED) return;
    const anim = this.parts.freeAnimController;
    anim.impactVelocity = speed;
    anim.setState("landing", 0.12);
    this.landingReturn.set(LANDING_RETURN_MS, () => {
      if (anim.getStateName() === "landing") anim.setState("idle", 0.25);
    });
    if (!this.hasShownLandingHint) {
      this.hasShownLandingHint = true;
      this.sayBesidePet(
        this.parts.services.languageManager.t().petHub.landingHint,
        LANDING_HINT_MS,
      );
    }
  }

  private onHover(e: PointerEvent, entering: boolean): void {
    if (this.petLocation !== "free" || e.buttons !== 0) return;
    const anim = this.parts.freeAnimController;
    const state = anim.getStateName();
    if (entering) {
      if (state === "idle" || state === "walk") {
        const choices = ["curious", "happy", "talk"];
        anim.setState(choices[Math.floor(this.random() * choices.length)], 0.15);
      }
    } else if (state !== "dragged") {
      anim.setState("idle", 0.2);
    }
  }

  private onPress(e: PointerEvent): void {
    if (this.petLocation === "leaving" || this.petLocation === "entering") return;
    if (this.petLocation === "inIsland" || e.button !== 0) return;
    const { freePetRenderer, freeAnimController } = this.parts;
    this.isPointerDown = true;
    this.pointerDownPos = { x: e.clientX, y: e.clientY };
    this.pointerDownTime = this.parts.frames.now();
    try {
      freePetRenderer.container.setPointerCapture(e.pointerId);
    } catch {
      // A synthetic or already released pointer cannot be captured; the window still hears it.
    }
    freePetRenderer.container.classList.add("dragging");
    this.petLocation = "dragging";
    this.dragFollowX = this.physics.x;
    this.dragFollowY = this.physics.y;
    this.physics.startDrag(e.clientX, e.clientY);
    freeAnimController.setState("dragged", 0.15);
    this.parts.freeScheduler().setEnabled(false);
  }

  private onPointerMove(e: PointerEvent): void {
    const { island, islandAnimController, freeAnimController, frames } = this.parts;
    const pointer = { x: e.clientX, y: e.clientY };
    const location = this.petLocation;
    if (this.isPointerDown && (location === "dragging" || location === "approaching")) {
      const dt = Math.max(0.001, frames.now() / 1000 - this.lastTimeSec);
      this.physics.updateDrag(pointer.x, pointer.y, dt);
      freeAnimController.dragVelocityX = this.physics.vx;
      freeAnimController.dragVelocityY = this.physics.vy;
      const near = distance(pointer, this.getIslandDockPos()) < APPROACH_RADIUS;
      if (near && location === "dragging") {
        this.petLocation = "approaching";
        island.setDockingReady(true);
        freeAnimController.setState("curious", 0.1);
      } else if (!near && location === "approaching") {
        this.petLocation = "dragging";
        island.setDockingReady(false);
        freeAnimController.setState("dragged", 0.1);
      }
    }
    if (this.petLocation === "inIsland") {
      const box = island.el.getBoundingClientRect();
      if (box.width > 0 && box.height > 0) {
        islandAnimController.lookAt(
          (pointer.x - (box.left + box.width / 2)) / (box.width / 2),
          (pointer.y - (box.top + box.height / 2)) / (box.height / 2),
        );
      }
    } else if (this.petLocation === "free") {
      this.lookAtPoint(pointer);
    }
  }

  private onRelease(e: PointerEvent): void {
    if (!this.isPointerDown) return;
    const { freePetRenderer, freeAnimController, services, frames } = this.parts;
    this.isPointerDown = false;
    const container = freePetRenderer.container;
    try {
      if (container.hasPointerCapture?.(e.pointerId)) container.releasePointerCapture(e.pointerId);
    } catch {
      // Already released.
    }
    container.classList.remove("dragging");
    const fling = this.physics.endDrag();
    this.wake();
    this.parts.freeScheduler().setEnabled(true);
    const location = this.petLocation;
    if (location !== "dragging" && location !== "approaching") return;

    const pointer = { x: e.clientX, y: e.clientY };
    const outcome = releaseOutcome({
      approaching: location === "approaching",
      pointer,
      dock: this.getIslandDockPos(),
      fling,
      moved: distance(pointer, this.pointerDownPos),
      heldMs: frames.now() - this.pointerDownTime,
    });
    if (outcome === "dock") {
      this.enterIslandDirectly();
      return;
    }
    this.petLocation = "free";
    if (outcome === "pat") {
      freeAnimController.setState("happy", 0.15);
      services.soundEngine.playCuteChirp("happy");
      services.gamificationManager.addXP(PAT_XP, "Petted Pelko on desktop");
      const lines = services.languageManager.t().petHub.petClickLines;
      if (lines.length > 0) {
        this.sayBesidePet(lines[Math.floor(this.random() * lines.length)], 3200);
      }
    }
  }

  private wake(): void {
    this.parts.wake?.();
  }

  private setGroundY(y: number): void {
    this.physics.setGroundY(y);
    this.wake();
  }

  private applyWindows(): void {
    const { win } = this.parts;
    const origin = { x: win.screenX || 0, y: win.screenY || 0 };
    const platforms: Platform[] = toPlatforms(this.windows, this.scale, origin);
    this.physics.setPlatforms(platforms);
    this.wake();
  }

  private placeStar(star: Star): void {
    if (!this.starEl) return;
    const x = starDrawnX(star);
    this.starEl.style.transform = `translate3d(${x.toFixed(1)}px, ${star.y.toFixed(1)}px, 0) rotate(${(STAR_TILT_DEG * star.phase).toFixed(1)}deg)`;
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

/** The free pet's container faces its walk direction. */
const FACING = { 1: "scaleX(1)", [-1]: "scaleX(-1)" } as const;
