import type { IslandViewContext } from "./view-context";

export function toolsTabMarkup(): string {
  return "";
}

/** The hub's Tools tab: timer card, ambient sounds, to-dos and reminders. Not built yet. */
export class ToolsTab {
  constructor(readonly ctx: IslandViewContext) {}

  attach(): void {}

  syncHubTimerCard(): void {}

  renderAmbientButtons(): void {}

  renderTodoList(): void {}

  loadReminders(): void {}

  relabel(): void {}
}
