// The markup of the island's slots and the hub's tabs.
import { clipboardMarkup, memoMarkup, shelfMarkup } from "../views/drawers";
import { idleMusicWaveMarkup, musicCompactMarkup, nowPlayingMarkup } from "../views/music-views";
import { notificationPlaceholderMarkup } from "../views/notification-card";
import { hudMarkup, idleRowMarkup, volumeMarkup } from "../views/readouts";
import { settingsTabMarkup } from "../views/settings-tab";
import { toolsTabMarkup } from "../views/tools-tab";

// Static markup only: every text that comes from the user, the desktop or a
// translation is set later as element text.

/** The twelve slots in document order, by the name in their `slot-<name>` class. */
export const SLOT_NAMES = [
  "collapsed",
  "idle",
  "notification",
  "expanded",
  "timer",
  "music",
  "music-expanded",
  "volume",
  "hud",
  "shelf",
  "clipboard",
  "memo",
] as const;

export type SlotName = (typeof SLOT_NAMES)[number];

export const HUB_TABS = ["hub", "tools", "settings"] as const;
export type HubTab = (typeof HUB_TABS)[number];

const PET_ANCHOR = `<div class="slot-left-pet-anchor"></div>`;

function icon(paths: string): string {
  return `<svg width="14" height="14" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round" aria-hidden="true">${paths}</svg>`;
}

const ICONS = {
  folder: icon(
    `<path d="M3 7a2 2 0 0 1 2-2h4l2 2h8a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2z"/>`,
  ),
  clipboard: icon(
    `<rect x="8" y="3" width="8" height="4" rx="1"/><path d="M16 5h2a2 2 0 0 1 2 2v12a2 2 0 0 1-2 2H6a2 2 0 0 1-2-2V7a2 2 0 0 1 2-2h2"/>`,
  ),
  freeMode: icon(
    `<path d="M14 4h6v6"/><path d="M20 4l-8 8"/><path d="M18 14v4a2 2 0 0 1-2 2H6a2 2 0 0 1-2-2V8a2 2 0 0 1 2-2h4"/>`,
  ),
  note: icon(
    `<path d="M6 3h9l4 4v14H6z"/><path d="M9 11h7"/><path d="M9 15h7"/><path d="M9 7h3"/>`,
  ),
  chevronUp: icon(`<path d="M6 15l6-6 6 6"/>`),
};

function slot(name: SlotName, body: string, withAnchor: boolean, extra = ""): string {
  const classes = `island-slot slot-${name}${name === "idle" ? " active" : ""}`;
  return `<div class="${classes}">${withAnchor ? PET_ANCHOR.replace('"slot-left-pet-anchor"', `"slot-left-pet-anchor${extra}"`) : ""}${body}</div>`;
}

function timerPlaceholder(): string {
  return `<div class="timer-center">
    <svg class="circular-chart" viewBox="0 0 36 36" width="26" height="26"><path class="circle-bg" d="M18 2.1a15.9 15.9 0 0 1 0 31.8a15.9 15.9 0 0 1 0-31.8"/></svg>
    <span class="timer-digits">25:00</span>
  </div>`;
}

function topBar(): string {
  const button = (id: string, title: string, svg: string, badge = "") =>
    `<button class="icon-btn" id="${id}" title="${title}">${svg}${badge}</button>`;
  return `<div class="expanded-top-bar">
    <div class="slot-left-pet-anchor expanded-pet"></div>
    <div class="expanded-header-info">
      <div class="expanded-pet-name" id="expanded-pet-name">Pelko</div>
      <div class="expanded-level-badge" id="pelko-level-badge" title="Level &amp; XP">Lvl 1 | 0 XP</div>
    </div>
    <div class="expanded-top-actions">
      ${button("btn-shelf-top", "File Shelf", ICONS.folder, `<span class="top-btn-badge" id="shelf-count-top" style="display: none">0</span>`)}
      ${button("btn-clipboard-top", "Clipboard History (Ctrl+Shift+V)", ICONS.clipboard)}
      ${button("btn-free-mode-top", "Free Desktop Mode (Ctrl+Alt+M)", ICONS.freeMode)}
      ${button("btn-quick-memo-top", "Quick Note (Ctrl+Shift+N)", ICONS.note)}
      ${button("btn-collapse-island", "Collapse (Esc)", ICONS.chevronUp)}
    </div>
  </div>`;
}

function tabBar(): string {
  return `<div class="hub-tab-bar">
    <button class="hub-tab-btn active" data-tab="hub" id="tab-btn-pet">Pet</button>
    <button class="hub-tab-btn" data-tab="tools" id="tab-btn-tools">Tools</button>
    <button class="hub-tab-btn" data-tab="settings" id="tab-btn-settings">Settings</button>
  </div>`;
}

function meter(
  label: string,
  labelId: string,
  valueId: string,
  fillId: string,
  kind: string,
  value: number,
): string {
  return `<div class="care-meter">
    <div class="care-meter-head"><span class="care-meter-label" id="${labelId}">${label}</span><span class="care-meter-value" id="${valueId}">${value}%</span></div>
    <div class="care-meter-track"><div class="care-meter-fill ${kind}" id="${fillId}" style="width: ${value}%"></div></div>
  </div>`;
}

function petSubview(): string {
  return `<div class="expanded-subview subview-hub active" id="subview-hub">
    <div class="pelko-update-banner" id="pelko-update-banner" style="display: none">
      <span class="pelko-update-text" id="pelko-update-text">New Pelko version available!</span>
      <button class="btn-update-action" id="btn-pelko-update-open">Update</button>
      <button class="btn-update-close" id="btn-pelko-update-close">✕</button>
    </div>
    <div class="smart-clipboard-pill" id="smart-clipboard-pill" style="display: none">
      <div class="smart-clip-content"><span class="smart-clip-badge" id="smart-clip-badge">JSON</span><span class="smart-clip-text" id="smart-clip-text">Format copied JSON</span></div>
      <button class="smart-clip-format" id="btn-smart-clip-format">Format</button>
      <button class="smart-clip-close" id="btn-smart-clip-close">✕</button>
    </div>
    <div class="pet-hub-card hub-care-card" id="hub-care-card">
      <div class="care-meters">
        ${meter("Energy", "lbl-care-energy", "care-energy-val", "care-energy-fill", "energy", 84)}
        ${meter("Happiness", "lbl-care-happy", "care-happy-val", "care-happy-fill", "happy", 88)}
      </div>
      <div class="care-buttons">
        <button class="pet-hub-chip care-btn" id="btn-care-cookie">Cookie</button>
        <button class="pet-hub-chip care-btn" id="btn-care-tea">Mint Tea</button>
        <button class="pet-hub-chip care-btn" id="btn-pet-pat">Pat (+5 XP)</button>
      </div>
    </div>
    <div class="pet-hub-card hub-water-card" id="hub-water-card">
      <div class="water-head">
        <span class="care-meter-label" id="lbl-water-title">Daily Water</span>
        <span class="care-meter-value" id="water-count-val">0 / 8</span>
      </div>
      <div class="water-row">
        <div class="care-meter-track"><div class="care-meter-fill water" id="water-progress-fill" style="width: 0%"></div></div>
        <button class="pet-hub-chip" id="btn-water-drink">+1 Glass</button>
      </div>
    </div>
    <div class="pet-hub-actions-grid">
      <button class="pet-hub-action" id="btn-pet-chase">Chase Cursor</button>
      <button class="pet-hub-action" id="btn-pet-star">Drop Star</button>
      <button class="pet-hub-action" id="btn-pet-dance">Dance</button>
      <button class="pet-hub-action" id="btn-pet-sleep">Sleep</button>
      <button class="pet-hub-action" id="btn-pet-free">Desktop Mode</button>
      <button class="pet-hub-action" id="btn-pet-color">Color Picker</button>
    </div>
    <div class="pet-hub-card clickable-card hub-music-card" id="hub-music-card" style="display: none">
      <span class="care-meter-label" id="lbl-hub-now-playing">Now Playing</span>
      <div class="hub-music-row">
        <div class="hub-music-text"><div class="hub-music-title" id="hub-music-title">Not Playing</div><div class="hub-music-artist" id="hub-music-artist">--</div></div>
        <div class="hub-music-controls">
          <button class="music-btn" id="hub-music-prev" title="Previous">‹</button>
          <button class="music-btn" id="hub-music-play" title="Play/Pause">▶</button>
          <button class="music-btn" id="hub-music-next" title="Next">›</button>
        </div>
      </div>
    </div>
    <div class="pet-hub-stats-bar four-col">
      <div class="pet-hub-stat"><span class="pet-hub-stat-value" id="recap-focus-val">0m</span><span class="pet-hub-stat-label" id="lbl-stat-focus">Focus</span></div>
      <div class="pet-hub-stat"><span class="pet-hub-stat-value" id="recap-xp-val">0</span><span class="pet-hub-stat-label" id="lbl-stat-xp">XP Today</span></div>
      <div class="pet-hub-stat"><span class="pet-hub-stat-value" id="recap-stars-val">0</span><span class="pet-hub-stat-label" id="lbl-stat-stars">Stars</span></div>
      <div class="pet-hub-stat"><span class="pet-hub-stat-value" id="recap-streak-val">1d</span><span class="pet-hub-stat-label" id="lbl-stat-streak">Streak</span></div>
    </div>
  </div>`;
}

function hub(): string {
  return `${topBar()}
    ${tabBar()}
    ${petSubview()}
    <div class="expanded-subview subview-tools" id="subview-tools">${toolsTabMarkup()}</div>
    <div class="expanded-subview subview-settings" id="subview-settings">${settingsTabMarkup()}</div>`;
}

/** The markup of all twelve slots, one block. */
export function slotsMarkup(): string {
  return [
    slot(
      "collapsed",
      `<div class="collapsed-status-wrap"><span class="collapsed-status-dot"></span></div>`,
      true,
    ),
    slot("idle", idleRowMarkup(idleMusicWaveMarkup()), true),
    slot("notification", notificationPlaceholderMarkup(), true, " notif-face-anchor"),
    slot("expanded", hub(), false),
    slot("timer", timerPlaceholder(), true),
    slot("music", musicCompactMarkup(), true),
    slot("music-expanded", nowPlayingMarkup(), false),
    slot("volume", volumeMarkup(), true),
    slot("hud", hudMarkup(), true),
    slot("shelf", shelfMarkup(), false),
    slot("clipboard", clipboardMarkup(), false),
    slot("memo", memoMarkup(), false),
  ].join("");
}
