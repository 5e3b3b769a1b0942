import type { PageBus } from "../bus/bus-events";
import type { ActivityManager } from "../island/activity-manager";

/** What a module gets to reach the island: the stack and the bus only. */
export interface IslandModuleContext {
  eventBus: PageBus;
  activityManager: ActivityManager;
  /** Opens the hub's Pet tab. */
  requestExpand(): void;
  requestCollapse(): void;
  isPelkoInside(): boolean;
}

/** A self-contained feature that lives in the island. */
export interface IslandModule {
  id: string;
  updateRateHz?: number;
  start(context: IslandModuleContext): void;
  stop(): void;
  onTick?(): void;
  onVisibilityChange?(visible: boolean): void;
}
