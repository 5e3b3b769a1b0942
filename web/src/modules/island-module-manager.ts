import type { PageBus } from "../bus/bus-events";
import { Feature } from "../lifecycle/feature";
import type { SettingsStore } from "../settings/settings";
import type { IslandModule, IslandModuleContext } from "./island-module";

/**
 * Starts and stops the island modules. Not built yet: modules are kept and
 * started, without stored settings or ticks.
 */
export class IslandModuleManager extends Feature {
  private readonly modules = new Map<string, IslandModule>();
  private context: IslandModuleContext | null = null;

  constructor(
    readonly bus: PageBus,
    readonly settings: SettingsStore,
  ) {
    super();
  }

  init(context: IslandModuleContext): void {
    this.context = context;
    for (const module of this.modules.values()) this.startModule(module, context);
  }

  register(module: IslandModule): void {
    this.modules.set(module.id, module);
    if (this.context) this.startModule(module, this.context);
  }

  private startModule(module: IslandModule, context: IslandModuleContext): void {
    try {
      module.start(context);
    } catch (error) {
      console.error(`Failed to start module ${module.id}:`, error);
    }
  }
}
