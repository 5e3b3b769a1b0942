// Keeps the island's modules: their stored configuration, their start and their ticks.
import type { Disposer } from "../lifecycle/disposables";
import { Feature } from "../lifecycle/feature";
import { everyMs } from "../lifecycle/timeouts";
import { defineSetting, jsonSetting, type SettingsStore } from "../settings/settings";
import type { IslandModule, IslandModuleContext } from "./island-module";

/** Whether a module runs, and where it stands among the others. */
export interface ModuleConfig {
  enabled: boolean;
  order: number;
}

/**
 * Every module's configuration by id, also of modules this page never
 * registers, kept as stored.
 */
export const islandModulesSetting = jsonSetting<Record<string, ModuleConfig>>(
  "pelko_island_modules",
  {},
  (parsed) =>
    parsed !== null && typeof parsed === "object" && !Array.isArray(parsed)
      ? (parsed as Record<string, ModuleConfig>)
      : undefined,
);

export type ReduceMotionSetting = "on" | "off" | "system";

/** "true" or "false"; absent follows the system's preference. */
export const reduceMotionSetting = defineSetting<ReduceMotionSetting>({
  key: "pelko_reduce_motion",
  defaultValue: "system",
  parse: (text) => (text === "true" ? "on" : text === "false" ? "off" : undefined),
  serialise: (value) => (value === "on" ? "true" : value === "off" ? "false" : null),
});

/** No module ticks more often than this. */
export const MIN_TICK_MS = 250;

/** A module's tick period: its rate in Hz (1 when missing or 0), never under 250 ms. */
export function tickPeriodMs(rateHz: number | undefined): number {
  const rate = rateHz || 1;
  return Math.max(MIN_TICK_MS, Math.round(1000 / rate));
}

const REDUCE_MOTION_QUERY = "(prefers-reduced-motion: reduce)";

/**
 * Keeps the island's modules: registers them, starts the enabled ones once
 * it has a context, and runs each one's tick at its own rate while the
 * island is visible and the module enabled.
 */
export class IslandModuleManager extends Feature {
  private readonly modules = new Map<string, IslandModule>();
  private configs: Record<string, ModuleConfig> = {};
  private context: IslandModuleContext | null = null;
  /** The running tick of each module, by id. */
  private readonly ticks = new Map<string, Disposer>();
  private isIslandVisible = true;
  private isReducedMotion = false;

  constructor(
    readonly settings: SettingsStore,
    private readonly win: Window,
  ) {
    super();
  }

  /** Loads the configurations and the reduced-motion flag. */
  override start(): void {
    this.configs = { ...this.settings.get(islandModulesSetting) };
    this.applyReduceMotion();
    // The modules' life is the manager's: the ones it started stop with it.
    this.own(() => {
      if (this.context) {
        for (const module of this.modules.values()) {
          if (this.isEnabled(module.id)) this.stopModule(module);
        }
      }
      for (const id of [...this.ticks.keys()]) this.clearTick(id);
      this.context = null;
    });
  }

  init(context: IslandModuleContext): void {
    this.context = context;
    for (const module of this.modules.values()) {
      if (this.isEnabled(module.id)) this.startModule(module);
    }
  }

  register(module: IslandModule): void {
    this.modules.set(module.id, module);
    if (!this.configs[module.id]) {
      this.configs[module.id] = { enabled: true, order: this.modules.size };
      this.save();
    }
    if (this.context && this.isEnabled(module.id)) this.startModule(module);
  }

  getModule(id: string): IslandModule | undefined {
    return this.modules.get(id);
  }

  getAllModules(): IslandModule[] {
    const order = (module: IslandModule) => this.configs[module.id]?.order ?? 0;
    return [...this.modules.values()].sort((a, b) => order(a) - order(b));
  }

  isEnabled(id: string): boolean {
    return this.getConfig(id).enabled;
  }

  isModuleEnabled(id: string): boolean {
    return this.isEnabled(id);
  }

  setEnabled(id: string, enabled: boolean): void {
    this.configs[id] = { ...this.getConfig(id), enabled };
    this.save();
    const module = this.modules.get(id);
    if (!module) return;
    if (enabled) {
      if (this.context) this.startModule(module);
    } else {
      this.stopModule(module);
    }
  }

  setModuleEnabled(id: string, enabled: boolean): void {
    this.setEnabled(id, enabled);
  }

  setOrder(ids: string[]): void {
    ids.forEach((id, index) => {
      this.configs[id] = { ...this.getConfig(id), order: index };
    });
    this.save();
  }

  setIslandVisibility(visible: boolean): void {
    this.isIslandVisible = visible;
    for (const module of this.modules.values()) {
      if (!this.isEnabled(module.id)) continue;
      module.onVisibilityChange?.(visible);
      if (visible) this.scheduleTick(module);
      else this.clearTick(module.id);
    }
  }

  getReduceMotion(): boolean {
    return this.isReducedMotion;
  }

  getReduceMotionSetting(): ReduceMotionSetting {
    return this.settings.get(reduceMotionSetting);
  }

  /** true or "on", false or "off"; anything else follows the system again. */
  setReduceMotion(value: boolean | string): void {
    const setting: ReduceMotionSetting =
      value === true || value === "on"
        ? "on"
        : value === false || value === "off"
          ? "off"
          : "system";
    this.settings.set(reduceMotionSetting, setting);
    this.applyReduceMotion();
  }

  getConfig(id: string): ModuleConfig {
    return this.configs[id] ?? { enabled: true, order: 0 };
  }

  private applyReduceMotion(): void {
    const setting = this.settings.get(reduceMotionSetting);
    this.isReducedMotion =
      setting === "system"
        ? (this.win.matchMedia?.(REDUCE_MOTION_QUERY).matches ?? false)
        : setting === "on";
    this.win.document.documentElement.classList.toggle("reduce-motion", this.isReducedMotion);
  }

  private startModule(module: IslandModule): void {
    if (!this.context) return;
    try {
      module.start(this.context);
    } catch (error) {
      console.error(`Failed to start module ${module.id}:`, error);
      return;
    }
    if (this.isIslandVisible) this.scheduleTick(module);
  }

  private stopModule(module: IslandModule): void {
    this.clearTick(module.id);
    try {
      module.stop();
    } catch (error) {
      console.error(`Failed to stop module ${module.id}:`, error);
    }
  }

  private scheduleTick(module: IslandModule): void {
    this.clearTick(module.id);
    if (!module.onTick) return;
    const stop = everyMs(tickPeriodMs(module.updateRateHz), () => {
      if (this.isIslandVisible && this.isEnabled(module.id)) module.onTick?.();
    });
    this.ticks.set(module.id, stop);
  }

  private clearTick(id: string): void {
    const stop = this.ticks.get(id);
    if (stop === undefined) return;
    stop();
    this.ticks.delete(id);
  }

  private save(): void {
    this.settings.set(islandModulesSetting, this.configs);
  }
}
