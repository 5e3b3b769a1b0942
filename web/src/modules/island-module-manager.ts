import type { PageBus } from "../bus/bus-events";
import type { IslandModule, IslandModuleContext } from "./island-module";

/**
 * Starts and stops the island modules. Not built yet: modules are kept and
 * started, without stored settings or ticks.
 */
export class IslandModuleManager {
  private readonly modules = new Map<string, IslandModule>();
  private context: IslandModuleContext | null = null;

  constructor(
    readonly bus: PageBus,
    readonly storage: Storage | null,
  ) {}

  init(context: IslandModuleContext): void {
    this.context = context;
    for (const module of this.modules.values()) this.startModule(module);
  }

  register(module: IslandModule): void {
    this.modules.set(module.id, module);
    if (this.context) this.startModule(module);
  }

  private startModule(module: IslandModule): void {
    try {
      module.start(this.context!);
    } catch (error) {
      console.error(`Failed to start module ${module.id}:`, error);
    }
  }
}
