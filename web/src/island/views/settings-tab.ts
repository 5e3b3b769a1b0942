import type { IslandViewContext } from "./view-context";

export function settingsTabMarkup(): string {
  return `<div class="settings-scroll"></div>`;
}

/** The hub's Settings tab. Not built yet. */
export class SettingsTab {
  constructor(readonly ctx: IslandViewContext) {}

  attach(): void {}

  renderSkinsPicker(): void {}

  renderWardrobe(): void {}

  renderMonitorList(): void {}

  relabel(): void {}
}
