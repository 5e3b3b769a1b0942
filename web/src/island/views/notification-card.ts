// The notification slot's card: captured system notifications and the page's own cards, with their
// actions.
import type { AppNotification } from "../../bridge/records";
import { trueFalseSetting } from "../../settings/settings";
import type { ActivityItem } from "../activity";
import type { IslandNotification } from "../notification";
import { NotificationRenderer, type NotificationLayout } from "./notification-renderer";
import type { IslandViewContext } from "./view-context";
import type { ActivityManager } from "../activity-manager";
import type { AppBridge } from "../../bridge/app-bridge";
import type { Bus } from "../../bus/event-bus";
import type { PetRequestEvents } from "../../app/pet-request-events";
import type { IslandEvents } from "../island-events";
import type { MoodManager } from "../../services/mood-manager";
import type { TimerEngine } from "../../services/timer-engine";
import type { TimerModule } from "../../modules/timer-module";

/** Hides what a notification says: the card shows only who sent it. Nothing in the page sets it. */
export const hideNotificationContentSetting = trueFalseSetting(
  "pelko_privacy_hide_notif_content",
  false,
);

/** How long a captured notification keeps the island. */
export const CAPTURED_NOTIFICATION_MS = 6500;

/** The timer card's actions, which the timer module answers itself. */
const TIMER_ACTIONS: ReadonlySet<string> = new Set(["start_break", "start_focus", "add_5", "skip"]);

/**
 * The notification slot's card before the first notification: the card's
 * parts with the neutral texts, no handlers; the first drawn card replaces it.
 */
export function notificationPlaceholderMarkup(): string {
  return `<div class="notif-body">
      <div class="notif-header">
        <div class="notif-source-badge"><div class="notif-app-icon"></div><span class="notif-app-name">Notification</span></div>
        <div class="notif-text-col"><div class="notif-title">Notification</div><div class="notif-subtitle"></div></div>
        <button class="notif-dismiss-btn" id="notif-dismiss-btn" title="Dismiss">✕</button>
      </div>
      <div class="notif-actions" style="display: none"></div>
    </div>`;
}

/**
 * The card and the activity item for a captured notification; `id` stands
 * in for the notification's own id when that is empty.
 */
export function capturedNotification(
  captured: AppNotification,
  id: string,
): { notification: IslandNotification; item: ActivityItem } {
  const hasActions = Array.isArray(captured.actions) && captured.actions.length > 0;
  const notification: IslandNotification = {
    appName: captured.app_name || captured.title || "Notification",
    title: captured.title || "Notification",
    text: captured.text || "",
  };
  if (captured.app_icon) notification.appIcon = captured.app_icon;
  if (Array.isArray(captured.actions)) notification.actions = captured.actions;
  return {
    notification,
    item: {
      id: captured.id || id,
      type: captured.priority === "urgent" ? "urgent_notif" : "normal_notif",
      islandState: hasActions ? "notification-actions" : "notification",
      petState: "alert",
      autoDismissMs: CAPTURED_NOTIFICATION_MS,
      burstGroup: `captured:${captured.app_name ?? ""}`,
      payload: notification,
    },
  };
}

/** What the card needs of the island content. */
export interface NotificationCardHost {
  /** Remembers and draws a notification (the content's `setNotification`). */
  show(notification: IslandNotification): void;
  /** The water reminder's "drank" action: the same as the hub's +1 glass. */
  drinkWater(): void;
}

/** What the notification card uses of the page's services. */
export interface NotificationCardServices {
  activityManager: ActivityManager;
  appBridge: AppBridge;
  eventBus: Bus<PetRequestEvents & IslandEvents>;
  moodManager: MoodManager;
  timerEngine: TimerEngine;
  timerModule: TimerModule;
}

/** Draws notification cards into the notification slot and shows captured notifications. */
export class NotificationCard {
  private lastGeneratedMs = -1;
  private sameMsCount = 0;

  constructor(
    readonly ctx: IslandViewContext,
    private readonly services: NotificationCardServices,
    private readonly host: NotificationCardHost,
  ) {}

  /** Draws `notification` into the slot with the island's handlers; the pet turns to it. */
  render(slot: HTMLElement, notification: IslandNotification): void {
    const { settings, win } = this.ctx;

    const { services } = this;
    if (!services.timerEngine.isFocusModeActive()) {
      services.eventBus.emit("pet:action", { type: "state", payload: "alert" });
    }
    const layout: NotificationLayout = win.document.body.classList.contains("pelko-outside")
      ? "island-outside"
      : "island-inside";
    NotificationRenderer.render(
      slot,
      notification,
      layout,
      {
        onDismiss: () => this.dismiss(),
        onAction: (actionId) => this.onAction(actionId),
        onClick: () => void this.focusApp(notification),
      },
      settings.get(hideNotificationContentSetting),
    );
  }

  /** A notification captured from another program; nothing while quiet mode is on. */
  onCaptured(captured: AppNotification | null | undefined): void {
    const { moodManager, activityManager } = this.services;
    // The generic re-broadcast command can send any text under this name: only a record counts.
    if (typeof captured !== "object" || captured === null || moodManager.isQuietMode()) return;
    const { notification, item } = capturedNotification(captured, this.generatedId());
    // Drawn at once, even while a higher item keeps the island.
    this.host.show(notification);
    activityManager.push(item);
  }

  /** "notif_" and the time; a second one in the same millisecond gets a suffix. */
  private generatedId(): string {
    const ms = Date.now();
    if (ms === this.lastGeneratedMs) {
      this.sameMsCount += 1;
      return `notif_${ms}_${this.sameMsCount}`;
    }
    this.lastGeneratedMs = ms;
    this.sameMsCount = 0;
    return `notif_${ms}`;
  }

  private dismiss(): void {
    this.services.activityManager.dismissCurrent();
    this.ctx.collapse();
  }

  private onAction(actionId: string): void {
    const { eventBus, activityManager, timerModule } = this.services;
    eventBus.emit("island:notification-action", { actionId });
    if (actionId === "wellness_drank") {
      this.host.drinkWater();
      activityManager.dismissCurrent();
    } else if (TIMER_ACTIONS.has(actionId)) {
      timerModule.handleActionClick(actionId);
    } else {
      activityManager.dismissCurrent();
    }
  }

  /** Brings the sender's window forward; the card goes whether that works or not. */
  private async focusApp(notification: IslandNotification): Promise<void> {
    const name = notification.appName || notification.title || "";
    try {
      await this.services.appBridge.focusAppWindow(name);
    } catch {
      // "Couldn't open …" is not shown: the card is dismissed all the same.
    }
    this.dismiss();
  }
}
