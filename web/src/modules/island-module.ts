// The contract of an island module and of the context it is started with.
import type { Bus } from "../bus/event-bus";
import type { PetRequestEvents } from "../app/pet-request-events";
import type { ActivityManager } from "../island/activity-manager";

/** What a module gets to reach the island: the stack and the bus only. */
export interface IslandModuleContext {
  eventBus: Bus<PetRequestEvents>;
  activityManager: ActivityManager;
  /** Opens the hub's Pet tab. */
  requestExpand(): void;
  requestCollapse(): void;
  isPelkoInside(): boolean;
}

/**
 * A self-contained feature that lives in the island. The manager uses only
 * `id`, `updateRateHz`, `start`, `stop`, `onTick` and `onVisibilityChange`;
 * the rest describes the module to whoever shows it.
 */
export interface IslandModule {
  id: string;
  name?: string;
  /** SVG markup, 16 x 16. */
  icon?: string;
  priority?: number;
  /** Ticks per second; missing or 0 means 1. */
  updateRateHz?: number;
  start(context: IslandModuleContext): void;
  stop(): void;
  isActive?(): boolean;
  onTick?(): void;
  onVisibilityChange?(visible: boolean): void;
}
