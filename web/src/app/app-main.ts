// The application object: builds the pets, the island and the page-wide features, and starts them
// in order.
import type { AppMode } from "../bridge/records";
import { DebugPanel } from "../debug/debug-panel";
import { sampleNotification } from "../debug/debug-samples";
import { IslandController } from "../island/island-controller";
import { Feature, FeatureList } from "../lifecycle/feature";
import { PetAnimController, PetPainter, PetRenderer, type PetAccessory } from "../pet";
import type { SettingsStore } from "../settings/settings";
import type { FrameSource } from "./frame-source";
import { DropGuard } from "./drop-guard";
import { FrameLoop } from "./frame-loop";
import { FullscreenAutoHide } from "./fullscreen-autohide";
import type { PaintChannel, RenderingPath } from "../bridge/host-paint";
import { ScreenMotion } from "./screen-motion";
import { ShownShapes } from "./shown-shapes";
import { HitTester } from "./hit-tester";
import { PageMeasurer } from "./page-measurer";
import type { PageServices } from "./page-services";
import { PetBehaviour } from "./pet-behaviour";
import { PetRequests } from "./pet-requests";
import { PetWardrobe } from "./pet-wardrobe";
import { installPublicApi } from "./public-api";
import { RoamingPet, type PetLocation } from "./roaming-pet";
import { SpeechBubble } from "./speech-bubble";
import { TabCycle } from "./tab-cycle";
import { WindowIgnoreList } from "./window-ignore-list";

export type { PetLocation } from "./roaming-pet";

export interface AppMainEnvironment {
  win: Window;
  frames: FrameSource;
  settings: SettingsStore;
  /** How the host draws the page, and what the page tells it; a browser's way without. */
  screen?: { rendering: RenderingPath; paint: PaintChannel };
}

/**
 * The application object. Its constructor builds both pets, the island, the
 * speech bubble, the page measurer with the hit regions it feeds and the
 * page-wide features; `start` puts the elements on the page, starts the
 * features in their order, installs `window.pelko` and runs the frame loop.
 * Nothing keeps a reference to it; it lives through its subscriptions and its
 * loop.
 */
export class AppMain extends Feature {
  readonly islandPetRenderer: PetRenderer;
  readonly islandAnimController: PetAnimController;
  readonly islandController: IslandController;
  readonly freePetRenderer: PetRenderer;
  readonly freeAnimController: PetAnimController;
  readonly speechBubble: SpeechBubble;
  /** Watches and measures what the page lays out, for the hit regions and the shown shapes. */
  readonly pageMeasurer: PageMeasurer;
  readonly hitTester: HitTester;
  readonly debugPanel: DebugPanel;
  readonly roamingPet: RoamingPet;
  readonly petBehaviour: PetBehaviour;
  readonly frameLoop: FrameLoop;
  /** On a page drawn without compositing, what the host is told of the page's motion... */
  readonly screenMotion: ScreenMotion | null;
  /** ...and of where it draws. */
  readonly shownShapes: ShownShapes | null;

  /** Started in this order; each feature's subscriptions are its own. */
  private readonly features = new FeatureList();
  private readonly win: Window;

  constructor(
    readonly services: PageServices,
    { win, frames, settings, screen }: AppMainEnvironment,
  ) {
    super();
    this.win = win;
    const doc = win.document;
    const software = screen?.rendering === "software";
    const wake = () => this.frameLoop.wake();
    this.pageMeasurer = new PageMeasurer(win, wake);
    this.screenMotion = software && screen ? new ScreenMotion(screen.paint, doc) : null;
    this.shownShapes =
      software && screen ? new ShownShapes(win, screen.paint, this.pageMeasurer) : null;

    const { eventBus: bus, appBridge: bridge, gamificationManager } = services;

    const pixelRatio = () => win.devicePixelRatio || 1;
    this.islandPetRenderer = new PetRenderer(true, doc);
    this.islandAnimController = new PetAnimController();
    this.islandController = new IslandController(
      this.islandPetRenderer,
      this.islandAnimController,
      services,
      { win, frames, settings, hostPaint: software && screen ? screen.paint : null },
    );
    this.freePetRenderer = new PetRenderer(false, doc);
    this.freeAnimController = new PetAnimController();
    this.speechBubble = new SpeechBubble(doc);
    this.hitTester = new HitTester("main", bridge, win, frames, this.pageMeasurer);
    this.debugPanel = new DebugPanel(
      services,
      {
        onSetPetState: (state) => this.activeAnimController().setState(state),
        onSetIslandState: (state) => this.islandController.setState(state),
        onNotify: (kind) => {
          const sample = sampleNotification(kind);
          if (sample) this.islandController.notify(sample);
        },
        onToggleMode: (mode) => this.setMode(mode),
        onToggleHitOverlay: () => void this.hitTester.toggleDebugOverlay(),
        onToggleSlotOverlay: () => this.islandController.el.classList.toggle("island-debug-slots"),
        onForceLeaveIsland: () => this.roamingPet.leaveIsland(),
        onForceEnterIsland: () => this.roamingPet.enterIslandDirectly(),
      },
      { win, settings, now: () => frames.now() },
    );
    // While open the panel takes the mouse in the otherwise click-through window.
    this.debugPanel.onVisibilityChange = (visible) => {
      if (visible) this.hitTester.register(this.debugPanel.el);
      else this.hitTester.unregister(this.debugPanel.el);
    };
    this.petBehaviour = new PetBehaviour({
      win,
      bus,
      bridge,
      islandPet: this.islandAnimController,
      freePet: this.freeAnimController,
      location: () => this.roamingPet.petLocation,
      freeSteered: () => this.roamingPet.isSteered(),
    });
    this.roamingPet = new RoamingPet({
      win,
      frames,
      bus,
      bridge,
      settings,
      services,
      island: this.islandController,
      islandPetRenderer: this.islandPetRenderer,
      islandPetPainter: new PetPainter(this.islandPetRenderer, pixelRatio),
      islandAnimController: this.islandAnimController,
      freePetRenderer: this.freePetRenderer,
      freePetPainter: new PetPainter(this.freePetRenderer, pixelRatio),
      freeAnimController: this.freeAnimController,
      freeScheduler: () => this.petBehaviour.freeBehaviorScheduler,
      wake,
      speechBubble: this.speechBubble,
      hitTester: this.hitTester,
    });
    // One loop drives the page; each part answers how soon it needs the next
    // frame, and the page measurer measures last, after everything has moved.
    this.frameLoop = new FrameLoop(
      frames,
      (t, dt) => {
        this.debugPanel.recordFrame(dt);
        const behaviourWait = this.petBehaviour.frame();
        const islandMoves = this.islandController.update(dt);
        const petWait = this.roamingPet.frame(t, dt);
        this.screenMotion?.setMoving("frame", islandMoves || this.roamingPet.movesFast);
        const measureWait = this.pageMeasurer.frame();
        return islandMoves ? 0 : Math.min(behaviourWait, petWait, measureWait);
      },
      doc,
    );
    this.islandController.onNeedsFrame = wake;
    this.islandAnimController.onChange = wake;
    this.freeAnimController.onChange = wake;

    const features = this.features;
    features.add(new TabCycle(win, services.keyboardFocus));
    features.add(this.pageMeasurer);
    if (this.screenMotion) features.add(this.screenMotion);
    if (this.shownShapes) features.add(this.shownShapes);
    features.add(this.islandController);
    features.add(this.speechBubble);
    features.add(this.hitTester);
    // Before the free pet: Escape closes the panel first, then calls the pet home.
    features.add(this.debugPanel);
    features.add(this.roamingPet);
    features.add(new PetRequests(bus, bridge, this.roamingPet));
    features.add(this.petBehaviour);
    features.add(new WindowIgnoreList(bus, bridge, settings));
    features.add(new PetWardrobe(bus, gamificationManager, (name) => this.wearAccessory(name)));
    features.add(new DropGuard(win));
    features.add(
      new FullscreenAutoHide(doc.body, bus, bridge, settings, (hidden) => {
        this.hitTester.setPageHidden(hidden);
        this.frameLoop.setHeld("fullscreen-hidden", hidden);
      }),
    );
  }

  override start(): void {
    const island = this.islandController;
    const freeContainer = this.freePetRenderer.container;
    const particles = island.musicParticles.canvas;
    this.layer("island-viewport").append(island.ambientGlowEl, particles, island.el);
    this.freePetRenderer.setShown(false);
    this.layer("free-viewport").append(freeContainer, this.speechBubble.el);
    this.win.document.body.append(this.debugPanel.el);
    this.own(() => {
      for (const el of [
        island.ambientGlowEl,
        particles,
        island.el,
        freeContainer,
        this.speechBubble.el,
        this.debugPanel.el,
      ]) {
        el.remove();
      }
    });
    this.hitTester.register(island.el);

    this.features.start();
    this.own(() => this.features.dispose());
    this.own(
      this.services.eventBus.on("settings:dev-panel-changed", (enabled) =>
        this.debugPanel.setDevPanelEnabled(enabled === true),
      ),
    );
    this.own(installPublicApi(this.win, this));

    island.setState("idle");
    this.services.activityManager.reannounceActive();
    this.frameLoop.start();
    this.own(() => this.frameLoop.dispose());
  }

  /** Bench switch: holds the shown pet still, so what is left idling can be measured. */
  pausePetMotion(paused: boolean): void {
    this.roamingPet.pauseMotion(paused);
    this.petBehaviour.pause(paused);
    this.frameLoop.wake();
  }

  get petLocation(): PetLocation {
    return this.roamingPet.petLocation;
  }

  get currentMode(): AppMode {
    return this.roamingPet.currentMode;
  }

  computeGroundY(height?: number, scale?: number): number {
    return this.roamingPet.computeGroundY(height, scale);
  }

  /** The animation of the pet that is shown: the island pet while it sits in the island. */
  activeAnimController(): PetAnimController {
    return this.roamingPet.activeAnimController();
  }

  wearAccessory(name: PetAccessory): void {
    this.islandAnimController.setAccessory(name);
    this.freeAnimController.setAccessory(name);
  }

  sayBesidePet(text: string, ms?: number): void {
    this.roamingPet.sayBesidePet(text, ms);
  }

  toggleMode(): void {
    this.roamingPet.toggleMode();
  }

  setMode(mode: AppMode): void {
    this.roamingPet.setMode(mode);
  }

  private layer(id: string): HTMLElement {
    const el = this.win.document.getElementById(id);
    if (!el) throw new Error(`the page lacks #${id}`);
    return el;
  }
}
