import type { PageBus } from "../bus/bus-events";
import { Feature } from "../lifecycle/feature";
import type { IslandModule, IslandModuleContext } from "./island-module";

export interface CompactRenderOptions {
  pelkoInside: boolean;
}

/** The island module of the focus timer. Not built yet: it shows nothing of its own. */
export class TimerModule extends Feature implements IslandModule {
  readonly id = "timer";
  readonly updateRateHz = 1;

  constructor(readonly bus: PageBus) {
    super();
  }

  /** The page starts it without a context; the module manager starts it with one. */
  override start(_context?: IslandModuleContext): void {}

  stop(): void {}

  /** Draws the island's timer view into `element`. */
  renderCompact(_element: HTMLElement, _options: CompactRenderOptions): void {}
}
