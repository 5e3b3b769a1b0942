// Draws a notification card's markup and wires its buttons.
import { listenDom, type Disposer } from "../../lifecycle/disposables";
import { escapeHtml } from "../../services/escape-html";
import type { IslandNotification, IslandNotificationAction } from "../notification";
import { resolveAppIcon } from "./app-icons";

export type NotificationLayout = "island-inside" | "island-outside" | "free-card" | "collapsed";

export interface NotificationHandlers {
  onDismiss(): void;
  onAction(actionId: string): void;
  onClick(): void;
}

const IMAGE_DATA_URL = "data:image/";

/** What the card shows once the texts are resolved; everything still raw. */
interface CardTexts {
  label: string;
  title: string;
  line: string;
  icon: string;
}

function cardTexts(notification: IslandNotification, hideContent: boolean): CardTexts {
  const label = notification.appName || "Notification";
  return {
    label,
    title: hideContent ? label : notification.title || "Notification",
    line: hideContent ? "New notification" : notification.text || "",
    icon: iconMarkup(notification.appIcon || notification.icon || "", label),
  };
}

/**
 * The icon as markup. Icons come from other programs and from the page's
 * scripting object, so none is inserted as markup: SVG text is shown as an
 * image (where its scripts cannot run) and only image data URLs load; any
 * other address falls back to the application's glyph, as does a plain icon
 * key. Only our own glyphs are inserted as markup.
 */
function iconMarkup(source: string, label: string): string {
  const image = (url: string) =>
    `<img class="notif-img-icon" src="${escapeHtml(url)}" alt="${escapeHtml(label)}">`;
  if (source.startsWith(IMAGE_DATA_URL)) return image(source);
  if (source.includes("<svg")) {
    return image(`data:image/svg+xml;charset=utf-8,${encodeURIComponent(source)}`);
  }
  const isAddress = /^[a-z][a-z0-9+.-]*:/i.test(source);
  return resolveAppIcon(label, isAddress ? "" : source);
}

function actionButtons(actions: readonly IslandNotificationAction[]): string {
  return actions
    .map((action) => {
      const kind = action.primary ? "primary" : "secondary";
      return `<button class="notif-btn ${kind}" data-action-id="${escapeHtml(String(action.id ?? ""))}">${escapeHtml(String(action.label ?? ""))}</button>`;
    })
    .join("");
}

function actionRow(actions: readonly IslandNotificationAction[]): string {
  const shown = actions.length > 0 ? "flex" : "none";
  return `<div class="notif-actions" style="display: ${shown}">${actionButtons(actions)}</div>`;
}

const DISMISS_SLOT = `<div class="island-slot-trailing" data-slot="trailing"><button class="notif-dismiss-btn" id="notif-dismiss-btn" title="Dismiss" aria-label="Dismiss notification">✕</button></div>`;

function textColumn(t: CardTexts, withLabel: boolean): string {
  const title = escapeHtml(t.title);
  const line = escapeHtml(t.line);
  const label = withLabel ? `<span class="notif-app-label">${escapeHtml(t.label)}</span>` : "";
  return `<div class="notif-text-col">${label}<div class="notif-title" title="${title}">${title}</div><div class="notif-subtitle" title="${line}">${line}</div></div>`;
}

const LAYOUTS: Record<
  NotificationLayout,
  (t: CardTexts, actions: readonly IslandNotificationAction[]) => string
> = {
  "island-inside": (t, actions) => {
    const label = escapeHtml(t.label);
    return `<div class="island-layout has-pelko-slot">
      <div class="island-slot-pelko" data-slot="pelkoSlot"></div>
      <div class="island-slot-content" data-slot="content">
        <div class="notif-header">
          <div class="notif-source-badge" title="${label}"><div class="notif-app-icon">${t.icon}</div><span class="notif-app-label">${label}</span></div>
          ${textColumn(t, false)}
        </div>
        ${actionRow(actions)}
      </div>
      ${DISMISS_SLOT}
    </div>`;
  },
  "island-outside": (t, actions) => `<div class="island-layout pelko-less">
      <div class="island-slot-content" data-slot="content">
        <div class="notif-outside-layout">
          <div class="notif-large-icon-anchor">${t.icon}</div>
          ${textColumn(t, true)}
        </div>
        ${actionRow(actions)}
      </div>
      ${DISMISS_SLOT}
    </div>`,
  "free-card": (t) => `<div class="free-notif-row">
      <div class="notif-app-icon">${t.icon}</div>
      <div class="free-notif-text"><div class="free-notif-title">${escapeHtml(t.title)}</div><div class="free-notif-line">${escapeHtml(t.line)}</div></div>
      <button class="notif-dismiss-btn" id="notif-dismiss-btn" title="Dismiss">✕</button>
    </div>`,
  collapsed: (t) => `<div class="collapsed-notif-peek">
      <div class="notif-collapsed-icon">${t.icon}</div>
      <span class="collapsed-notif-title">${escapeHtml(t.title)}</span>
    </div>`,
};

function isLayout(layout: string): layout is NotificationLayout {
  return Object.prototype.hasOwnProperty.call(LAYOUTS, layout);
}

/** The card's markup in a known layout, texts escaped. */
export function cardMarkup(
  notification: IslandNotification,
  layout: NotificationLayout,
  hideContent = false,
): string {
  const actions = Array.isArray(notification.actions) ? notification.actions : [];
  return LAYOUTS[layout](cardTexts(notification, hideContent), actions);
}

/** The click handler of each element a card was drawn into: one, replaced by the next card. */
const cardClicks = new WeakMap<Element, Disposer>();

/** Draws notification cards. Stateless but for each element's one card-click handler. */
export const NotificationRenderer = {
  /**
   * Replaces the element's content with the card in `layout` (an unknown
   * layout leaves it as it is) and wires the handlers. Outside texts are
   * inserted escaped; only our own glyphs go in as markup.
   */
  render(
    element: HTMLElement,
    notification: IslandNotification,
    layout: NotificationLayout | string,
    handlers: NotificationHandlers,
    hideContent = false,
  ): void {
    if (!isLayout(layout)) return;
    element.innerHTML = cardMarkup(notification, layout, hideContent);

    const dismiss = element.querySelector<HTMLElement>("#notif-dismiss-btn");
    dismiss?.addEventListener("click", (e) => {
      e.stopPropagation();
      handlers.onDismiss();
    });
    for (const button of element.querySelectorAll<HTMLElement>(".notif-btn")) {
      button.addEventListener("click", (e) => {
        e.stopPropagation();
        const id = button.dataset.actionId ?? "";
        if (id !== "") handlers.onAction(id);
      });
    }
    cardClicks.get(element)?.();
    cardClicks.set(
      element,
      listenDom(element, "click", () => handlers.onClick()),
    );
  },
};
