import type { AppNotification } from "../../bridge/records";
import type { IslandNotification } from "../notification";
import type { IslandViewContext } from "./view-context";

/** The notification slot's placeholder card, replaced whenever a card is drawn. */
export function notificationPlaceholderMarkup(): string {
  return `<div class="notif-body">
    <div class="notif-header">
      <div class="notif-source-badge"><div class="notif-app-icon"></div><span class="notif-app-name">Notification</span></div>
      <div class="notif-text-col"><div class="notif-title">Notification</div><div class="notif-subtitle"></div></div>
      <button class="notif-dismiss-btn" title="Dismiss">✕</button>
    </div>
    <div class="notif-actions" style="display: none"></div>
  </div>`;
}

/** Draws notification cards into the notification slot. Not built yet: the placeholder stays. */
export class NotificationCard {
  constructor(readonly ctx: IslandViewContext) {}

  render(_slot: HTMLElement, _notification: IslandNotification): void {}

  /** A notification captured from another program. */
  onCaptured(_notification: AppNotification): void {}
}
