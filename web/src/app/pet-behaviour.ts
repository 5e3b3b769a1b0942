// Feeds the island and free pets' behaviour schedulers from the bus, the back end and the pointer.
import type { AppBridge } from "../bridge/app-bridge";
import type { Bus } from "../bus/event-bus";
import type { IslandEvents } from "../island/island-events";
import type { MusicViewsEvents } from "../island/views/music-events";
import { listenDom } from "../lifecycle/disposables";
import { Feature } from "../lifecycle/feature";
import { BehaviorScheduler, type BehaviorSchedulerOptions, type ScheduledPet } from "../pet";
import type { PetLocation } from "./roaming-pet";

export interface PetBehaviourParts {
  win: Window;
  bus: Bus<IslandEvents & MusicViewsEvents>;
  bridge: AppBridge;
  islandPet: ScheduledPet;
  freePet: ScheduledPet;
  /** Where the pet is now; only the shown pet's scheduler runs each frame. */
  location: () => PetLocation;
  /** True while a falling star or the cursor chase, not the scheduler, steers the free pet. */
  freeSteered?: () => boolean;
  /** The schedulers' clock and random source; tests hand in their own. */
  options?: BehaviorSchedulerOptions;
}

/**
 * The two behaviour schedulers and what feeds them. Both hear every event
 * wherever the pet is, so the hidden pet's state still changes (it types
 * along in the island while the free pet is out); only `frame` is limited
 * to the pet that is shown.
 */
export class PetBehaviour extends Feature {
  readonly islandBehaviorScheduler: BehaviorScheduler;
  readonly freeBehaviorScheduler: BehaviorScheduler;

  constructor(private readonly parts: PetBehaviourParts) {
    super();
    this.islandBehaviorScheduler = new BehaviorScheduler(parts.islandPet, false, parts.options);
    this.freeBehaviorScheduler = new BehaviorScheduler(parts.freePet, true, parts.options);
  }

  override start(): void {
    const { bus, bridge, win } = this.parts;
    const both = [this.freeBehaviorScheduler, this.islandBehaviorScheduler];
    for (const scheduler of both) {
      scheduler.start();
      this.own(() => scheduler.dispose());
    }
    this.own(
      bus.on("island:notification-appeared", (payload) => {
        const focusMode = payload?.isFocusMode === true;
        both.forEach((scheduler) => scheduler.onNotificationAppeared(focusMode));
      }),
    );
    this.own(
      bus.on("island:notification-dismissed", () =>
        both.forEach((scheduler) => scheduler.onNotificationDismissed()),
      ),
    );
    this.own(
      bus.on("music:ambient-update", (state) => {
        const playing = state?.is_playing === true;
        both.forEach((scheduler) => scheduler.setMusicPlaying(playing));
      }),
    );
    this.own(
      bridge.listenToEvent("typing-pulse", () =>
        both.forEach((scheduler) => scheduler.onTypingPulse()),
      ),
    );
    this.own(
      listenDom(win, "pointermove", () =>
        both.forEach((scheduler) => scheduler.notifyUserActivity()),
      ),
    );
  }

  private isPaused = false;

  /** Bench switch: no decisions while the pet is held still. */
  pause(paused: boolean): void {
    this.isPaused = paused;
  }

  /**
   * Runs the scheduler of the pet that is shown (in the island, or standing
   * free) and answers how many seconds the page may sleep before it is due.
   */
  frame(): number {
    if (this.isPaused) return Infinity;
    const location = this.parts.location();
    const scheduler =
      location === "inIsland"
        ? this.islandBehaviorScheduler
        : location === "free" && !this.parts.freeSteered?.()
          ? this.freeBehaviorScheduler
          : null;
    if (!scheduler) return Infinity;
    scheduler.update();
    return scheduler.secondsUntilDue();
  }
}
