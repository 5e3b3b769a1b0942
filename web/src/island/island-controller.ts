// The island pill: its states, springs and pointer rules, and the content inside it.
import type { FrameSource } from "../app/frame-source";
import type { MediaState } from "../bridge/records";
import type { KeyboardFocus } from "../app/keyboard-focus";
import type { Bus } from "../bus/event-bus";
import type { TimerEngine } from "../services/timer-engine";
import type { SettingsTabEvents } from "./views/settings-tab-events";
import type { MusicViewsEvents } from "./views/music-events";
import {
  Spring,
  SpringPresets,
  type PetAnimController,
  type PetRenderer,
  type PetStateName,
} from "../pet";
import { IslandContent, type IslandContentServices } from "./content/island-content";
import type { IslandEvents } from "./island-events";
import type { IslandState, OutsideBehavior } from "./island-state";
import { sizeOfState } from "./island-state";
import { watchIslandHidden } from "./island-visibility";
import { AmbientGlow } from "./ambient-glow";
import { HostSpots } from "./host-spots";
import { IslandShadow } from "./island-shadow";
import type { PaintChannel } from "../bridge/host-paint";
import { MusicParticles } from "./music-particles";
import type { IslandNotification } from "./notification";
import {
  clickAction,
  doubleClickAction,
  escapeAction,
  hoverAction,
  isClickOwnedByView,
  isDoubleClickOwnedByView,
} from "./pointer-rules";
import { listenDom } from "../lifecycle/disposables";
import { Feature } from "../lifecycle/feature";
import type { SettingsStore } from "../settings/settings";
import { readOutsideBehavior } from "./outside-behavior";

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

/** What the island uses of the page's services: its own, and what its content uses. */
export type IslandControllerServices = IslandContentServices & {
  eventBus: Bus<IslandEvents & SettingsTabEvents & MusicViewsEvents>;
  keyboardFocus: KeyboardFocus;
  timerEngine: TimerEngine;
};

/** States in which typing must reach the page, so the window takes the focus. */
const TYPING_STATES: ReadonlySet<string> = new Set(["memo", "shelf", "clipboard"]);
const KEYBOARD_HOLDER = "island";

function isTypingState(state: IslandState): boolean {
  return state.startsWith("expanded") || TYPING_STATES.has(state);
}

const START_SIZE = { width: 172, height: 44, radius: 22 };
const NOTIFY_MS = 6500;
const RIPPLE_MS = 450;
const MUSIC_FRAMES_PER_SECOND = 30;

export interface IslandEnvironment {
  win: Window;
  frames: FrameSource;
  settings: SettingsStore;
  /**
   * Where the host paints the pill's shadow, the music's dots and its glow in
   * the page's place, if it does (see host-paint.ts).
   */
  hostPaint?: PaintChannel | null;
}

/** The music particles' canvas, centred over the pill and level with its top. */
const PARTICLES_HALF_WIDTH = 320;

/**
 * The black pill at the top centre: its liquid size, its content slot, the
 * pet sitting in it and its own pointer and key rules. Built detached;
 * `start` wires it to the page.
 */
export class IslandController extends Feature {
  readonly el: HTMLDivElement;
  readonly ambientGlowEl: HTMLDivElement;
  private readonly ambientGlow: AmbientGlow;
  readonly musicParticles: MusicParticles;
  readonly content: IslandContent;
  /** The pill's shadow as the host paints it, where it does. */
  private readonly shadow: IslandShadow | null;

  private currentState: IslandState = "idle";
  /** Told when the pill starts moving, so a sleeping frame loop runs again. */
  onNeedsFrame: () => void = () => {};
  private currentTrackTitle = "";
  private readonly notifyTimeout = this.ownTimeout();
  private readonly rippleTimeout = this.ownTimeout();
  private isPelkoOutside = false;
  private readonly widthSpring = new Spring(START_SIZE.width, SpringPresets.liquid);
  private readonly heightSpring = new Spring(START_SIZE.height, SpringPresets.liquid);
  private readonly radiusSpring = new Spring(START_SIZE.radius, SpringPresets.liquid);
  private readonly springs = [this.widthSpring, this.heightSpring, this.radiusSpring] as const;
  /** The size last written to the elements. */
  private readonly written = { width: NaN, height: NaN, radius: NaN };
  private moving = false;
  /**
   * While files are dragged over the window: the box the pill had when the
   * drag came in, below which it does not shrink.
   */
  private dragFloor: { width: number; height: number } | null = null;
  private readonly win: Window;
  private readonly frames: FrameSource;
  private readonly settings: SettingsStore;

  constructor(
    readonly petRenderer: PetRenderer,
    readonly animController: PetAnimController,
    private readonly services: IslandControllerServices,
    env: IslandEnvironment,
  ) {
    super();
    this.win = env.win;
    this.frames = env.frames;
    this.settings = env.settings;
    const doc = env.win.document;
    this.el = doc.createElement("div");
    this.el.className = "pelko-island";
    const hostPaint = env.hostPaint ?? null;
    const hostSpots = hostPaint && new HostSpots(hostPaint);
    this.shadow = hostPaint && new IslandShadow(this.el, hostPaint);
    const islandBox = () => this.el.getBoundingClientRect();
    this.ambientGlow = new AmbientGlow(
      doc,
      env.frames,
      hostSpots && { spots: hostSpots, box: islandBox },
    );
    this.ambientGlowEl = this.ambientGlow.el;
    for (const el of [this.el, this.ambientGlowEl]) {
      Object.assign(el.style, {
        width: `${START_SIZE.width}px`,
        height: `${START_SIZE.height}px`,
        borderRadius: `${START_SIZE.radius}px`,
      });
    }
    this.musicParticles = new MusicParticles(
      doc,
      env.frames,
      Math.random,
      hostSpots && {
        spots: hostSpots,
        origin: () => {
          const box = islandBox();
          return { x: box.left + box.width / 2 - PARTICLES_HALF_WIDTH, y: box.top };
        },
      },
    );

    this.content = new IslandContent(services, env);
    this.el.appendChild(this.content.container);
    petRenderer.container.classList.add("island-pet");
    this.el.appendChild(petRenderer.container);
    this.content.onRequestCollapse = () => this.setState("idle");
    this.content.onFileDrag = (over) => this.setFileDragOver(over);
    this.content.onRequestResize = (width, height) => {
      if (this.currentState.startsWith("expanded") || this.currentState === "translate") {
        this.widthSpring.setTarget(width);
        this.heightSpring.setTarget(height);
      }
    };
  }

  /** Starts the content, the bus subscriptions and the pointer rules; the island shows "idle". */
  override start(): void {
    this.content.start();
    this.own(() => this.content.dispose());
    if (this.shadow) {
      this.shadow.start();
      this.own(() => this.shadow?.dispose());
    }
    this.musicParticles.start();
    this.own(() => this.musicParticles.dispose());
    this.own(() => {
      this.ambientGlow.hide();
      this.frames.setPace("music", null);
    });
    const bus = this.services.eventBus;
    this.own(
      bus.on("island:request-state", (state) => {
        // Requests come from all over the page: a state is a name.
        if (typeof state === "string") this.setState(state);
      }),
    );
    this.own(
      bus.on("settings:outside-behavior-changed", () => {
        if (this.isPelkoOutside) this.setOutside(true);
      }),
    );
    this.own(bus.on("music:ambient-update", (state) => this.setMusicAmbient(state)));
    this.own(
      watchIslandHidden(this.win, this.el, (hidden) => {
        this.musicParticles.setHidden(hidden);
        this.ambientGlow.setHidden(hidden);
        this.content.music.setHidden(hidden);
      }),
    );

    const hover = (entering: boolean) => () =>
      this.applyRule(hoverAction(this.currentState, entering));
    this.own(listenDom(this.el, "mouseenter", hover(true)));
    this.own(listenDom(this.el, "mouseleave", hover(false)));
    this.own(
      listenDom(this.el, "click", (e) => {
        if (isClickOwnedByView(e.target)) return;
        const action = clickAction(this.currentState, this.isPelkoOutside);
        if (action === "toggle-mode") bus.emit("app:toggle-mode", {});
        else this.applyRule(action);
      }),
    );
    this.own(
      listenDom(this.el, "dblclick", (e) => {
        if (isDoubleClickOwnedByView(e.target)) return;
        this.applyRule(doubleClickAction(this.currentState));
      }),
    );
    this.own(
      listenDom(this.win, "keydown", (e: KeyboardEvent) => {
        if (e.key !== "Escape") return;
        this.applyRule(escapeAction(this.currentState, this.content.getIsMusicPlaying()));
      }),
    );
    this.setState("idle");
  }

  getState(): IslandState {
    return this.currentState;
  }

  /** Size targets as the springs see them: width, height and radius. */
  getTargetSize(): { width: number; height: number; radius: number } {
    return {
      width: this.widthSpring.target,
      height: this.heightSpring.target,
      radius: this.radiusSpring.target,
    };
  }

  setState(next: IslandState): void {
    const previous = this.currentState;
    this.currentState = next;
    // Leaving the typing states hands the keyboard back, so typing goes on
    // where it went before the view opened. First, before the work of showing
    // the new state: keys typed until the host has heard it are lost.
    if (isTypingState(next))
      this.services.keyboardFocus.claim(KEYBOARD_HOLDER, this.content.slotOf(next));
    else if (isTypingState(previous)) this.services.keyboardFocus.release(KEYBOARD_HOLDER);
    this.aimAtSizeOf(next);
    this.content.showSlot(next === "notification-actions" ? "notification" : next);
    this.syncPetToIslandState(next);
    this.el.classList.remove(`state-${previous}`);
    this.el.classList.add(`state-${next}`);
    this.el.classList.toggle("expanded", next.startsWith("expanded"));
    this.el.dataset.state = next;
    this.onNeedsFrame();
    const bus = this.services.eventBus;
    if (previous.startsWith("notification") && !next.startsWith("notification")) {
      bus.emit("island:notification-dismissed", {});
    }
    bus.emit("island:state-change", { from: previous, to: next });
  }

  /**
   * Files dragged over the window (true), or dropped or taken away. During
   * the drag the pill may grow (the shelf opens) but never shrinks below the
   * box it had when the drag came in: the view, and with it the window's
   * input region, stays under the pointer that carries the files, so a drop
   * near the bottom of the hub still lands on the shelf.
   */
  setFileDragOver(over: boolean): void {
    if (over) {
      this.dragFloor ??= {
        width: Math.max(this.widthSpring.value, this.widthSpring.target),
        height: Math.max(this.heightSpring.value, this.heightSpring.target),
      };
    } else if (this.dragFloor) {
      this.dragFloor = null;
      this.aimAtSizeOf(this.currentState);
      this.onNeedsFrame();
    }
  }

  syncPetToIslandState(state: IslandState): void {
    const entry = PILL_PET_STATES[state];
    if (entry) this.animController.setState(entry[0], entry[1]);
    else this.animController.setState("idle");
  }

  /** Shows a card at once, outside the activity stack. */
  notify(notification: IslandNotification): void {
    this.content.setNotification(notification);
    this.notifyTimeout.cancel();
    this.setState(notification.actions?.length ? "notification-actions" : "notification");
    this.services.eventBus.emit("island:notification-appeared", {
      isFocusMode: this.services.timerEngine.isFocusModeActive(),
    });
    this.notifyTimeout.set(NOTIFY_MS, () => {
      if (this.currentState.startsWith("notification")) this.setState("idle");
    });
  }

  /** The island's look while the pet is out on the desktop (true) or back inside. */
  setOutside(outside: boolean): void {
    this.isPelkoOutside = outside;
    // Views drawn while the pet is out leave out its place (the timer's pet spacer).
    this.win.document.body.classList.toggle("pelko-outside", outside);
    this.petRenderer.setShown(!outside);
    if (outside) {
      const behavior = this.outsideBehavior();
      if (behavior === "hide" || behavior === "hidden") {
        this.el.classList.add("hidden-outside");
      } else {
        this.el.classList.remove("hidden-outside");
        this.el.classList.add("empty-outside");
        this.setState("empty-pill");
      }
    } else {
      this.el.classList.remove("hidden-outside", "empty-outside", "docking-ready");
      this.setState("idle");
    }
  }

  setDockingReady(ready: boolean): void {
    this.el.classList.toggle("docking-ready", ready);
    this.setState(ready ? "docking" : this.isPelkoOutside ? "empty-pill" : "idle");
  }

  triggerPopRipple(): void {
    this.el.classList.remove("island-pop-ripple");
    // Reading the layout restarts the animation when the class comes back.
    void this.el.offsetWidth;
    this.el.classList.add("island-pop-ripple");
    this.rippleTimeout.set(RIPPLE_MS, () => this.el.classList.remove("island-pop-ripple"));
  }

  triggerDockEnterOvershoot(): void {
    this.widthSpring.velocity = 600;
    this.heightSpring.velocity = -250;
    this.onNeedsFrame();
    this.triggerPopRipple();
  }

  setMusicAmbient(state: MediaState | { is_playing: boolean } | null | undefined): void {
    if (!state?.is_playing) {
      this.ambientGlow.hide();
      this.musicParticles.setPlaying(false);
      this.frames.setPace("music", null);
      return;
    }
    // Bars, dots, glow and the dancing pet are drawn together, half as often as the
    // display refreshes: each repaint near the pill is costly and twice as many look the same.
    this.frames.setPace("music", MUSIC_FRAMES_PER_SECOND);
    const title = "title" in state && typeof state.title === "string" ? state.title : "";
    const trackChanged = title !== "" && title !== this.currentTrackTitle;
    if (title !== "") this.currentTrackTitle = title;
    if (trackChanged || this.currentTrackTitle === "") {
      this.musicParticles.updateAlbumArt(
        "thumbnail_base64" in state ? state.thumbnail_base64 : null,
      );
    }
    this.musicParticles.setPlaying(true);
    this.ambientGlow.show(this.musicParticles.getPrimaryRgb());
    if (trackChanged) {
      this.widthSpring.velocity = 100;
      this.heightSpring.velocity = 40;
      this.onNeedsFrame();
    }
  }

  /**
   * Advances the pill by one frame of `dt` seconds; answers whether it still
   * moves. A settled pill writes nothing and asks for no frames.
   */
  update(dt: number): boolean {
    const springs = this.springs;
    for (const spring of springs) spring.update(dt);
    const w = this.widthSpring.value;
    const h = this.heightSpring.value;
    const r = this.radiusSpring.value;
    const written = this.written;
    if (w !== written.width || h !== written.height || r !== written.radius) {
      written.width = w;
      written.height = h;
      written.radius = r;
      const width = `${w.toFixed(1)}px`;
      const height = `${h.toFixed(1)}px`;
      const radius = `${r.toFixed(1)}px`;
      for (const style of [this.el.style, this.ambientGlowEl.style]) {
        style.width = width;
        style.height = height;
        style.borderRadius = radius;
      }
      this.musicParticles.setIslandBounds(w, h);
      this.shadow?.sync();
    }
    this.moving = !springs.every((spring) => spring.isSettled());
    return this.moving;
  }

  /** Whether the pill changed size in the last frame and goes on changing. */
  get isMoving(): boolean {
    return this.moving;
  }

  private aimAtSizeOf(state: IslandState): void {
    const size = sizeOfState(state);
    const floor = this.dragFloor;
    this.widthSpring.setTarget(floor ? Math.max(floor.width, size.width) : size.width);
    this.heightSpring.setTarget(floor ? Math.max(floor.height, size.height) : size.height);
    this.radiusSpring.setTarget(size.radius);
  }

  private applyRule(next: IslandState | null): void {
    if (next !== null) this.setState(next);
  }

  private outsideBehavior(): OutsideBehavior | string {
    return readOutsideBehavior(this.settings);
  }
}
