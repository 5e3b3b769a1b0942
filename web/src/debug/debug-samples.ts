// The sample cards, summaries and media states the developer panel shows.
import type { DebugPanelEvents } from "./debug-panel-events";
import type { ActivityItem } from "../island/activity";
import type { IslandNotification } from "../island/notification";

// What the developer panel's buttons put on show. The people, the track and
// the code-hosting service are made up. The terminal samples keep the keys
// "powershell" and "notif-ps" their buttons have always sent, with a shell of
// this desktop in the card.

const CODE_ACTIONS = [
  { id: "explain", label: "Explain" },
  { id: "fix", label: "Fix it", primary: true },
];

/** The cards of the "Notifications" buttons, shown at once, by kind. */
const SAMPLE_NOTIFICATIONS: Readonly<Record<string, IslandNotification>> = {
  powershell: {
    appName: "Terminal",
    title: "Terminal",
    text: "Script completed with exit code 0",
  },
  discord: {
    appName: "Discord",
    title: "Mira Castellanos",
    text: "Hey Pelko! Did you test the notification clicks?",
  },
  chrome: {
    appName: "Google Chrome",
    title: "Google Chrome",
    text: "CodeHarbor: Pull request #42 approved",
  },
  unknown: {
    appName: "SystemWorker",
    title: "Task Scheduler",
    text: "Background sync finished.",
  },
  actions: {
    appName: "Visual Studio Code",
    title: "Build Succeeded",
    text: "All 18 unit tests passed cleanly.",
    actions: CODE_ACTIONS,
  },
};

function own<T>(table: Readonly<Record<string, T>>, key: string): T | null {
  return Object.prototype.hasOwnProperty.call(table, key) ? table[key] : null;
}

/** The card of a "Notifications" button; null for an unknown kind. */
export function sampleNotification(kind: string): IslandNotification | null {
  return own(SAMPLE_NOTIFICATIONS, kind);
}

interface GeneratedSample {
  prefix: string;
  type: "urgent_notif" | "normal_notif";
  petState: "alert" | "happy";
  autoDismissMs: number;
  appName: string;
  title: string;
  text: string;
  appIcon: string;
}

const PERMISSION_TITLE = "Requesting your permission:";

/** The activity items of the notification generator, by button value. */
const GENERATED: Readonly<Record<string, GeneratedSample>> = {
  "notif-antigravity": {
    prefix: "notif_ag_",
    type: "urgent_notif",
    petState: "alert",
    autoDismissMs: 8000,
    appName: "ANTIGRAVITY",
    title: PERMISSION_TITLE,
    text: 'ls -la ./src | grep -E "\\.test\\.ts$"',
    appIcon: "antigravity",
  },
  "notif-ps": {
    prefix: "notif_ps_",
    type: "urgent_notif",
    petState: "alert",
    autoDismissMs: 8000,
    appName: "Terminal",
    title: PERMISSION_TITLE,
    text: "curl -fL https://downloads.example.com/browser/install.sh -o install.sh",
    appIcon: "terminal",
  },
  "notif-discord": {
    prefix: "notif_dc_",
    type: "normal_notif",
    petState: "alert",
    autoDismissMs: 7000,
    appName: "Discord",
    title: "Jonas in #general",
    text: "Are we still meeting for the code review at 3pm?",
    appIcon: "discord",
  },
  "notif-telegram": {
    prefix: "notif_tg_",
    type: "normal_notif",
    petState: "alert",
    autoDismissMs: 7000,
    appName: "Telegram",
    title: "Leyla",
    text: "Salam, faylları göndərdim, baxa bilərsən?",
    appIcon: "telegram",
  },
  "notif-chrome": {
    prefix: "notif_cr_",
    type: "normal_notif",
    petState: "alert",
    autoDismissMs: 7000,
    appName: "Google Chrome",
    title: "Download complete",
    text: "qwen2.5-1.5b-instruct-q4_k_m.gguf (986 MB)",
    appIcon: "chrome",
  },
  "notif-model": {
    prefix: "notif_pelko_",
    type: "normal_notif",
    petState: "happy",
    autoDismissMs: 7000,
    appName: "Pelko AI",
    title: "Local model verified and ready",
    text: "Qwen 2.5 1.5B Instruct is active and listening.",
    appIcon: "internal",
  },
  "notif-stress": {
    prefix: "notif_stress_",
    type: "urgent_notif",
    petState: "alert",
    autoDismissMs: 8000,
    appName: "SystemAdministratorNotificationCenterService",
    title:
      "Very Long Notification Title Exceeding Ordinary Window Dimensions And Layout Width Limits",
    text: "Detailed explanation and subtitle string with deeply nested diagnostic stack trace information verifying ellipsis truncation without overflow or clipping.",
    appIcon: "chrome",
  },
};

/** The generator's item for a button value at `nowMs`; null for an unknown value. */
export function generatedNotification(value: string, nowMs: number): ActivityItem | null {
  const sample = own(GENERATED, value);
  if (!sample) return null;
  const payload: IslandNotification = {
    appName: sample.appName,
    title: sample.title,
    text: sample.text,
    appIcon: sample.appIcon,
  };
  return {
    id: `${sample.prefix}${nowMs}`,
    type: sample.type,
    islandState: "notification",
    petState: sample.petState,
    payload,
    autoDismissMs: sample.autoDismissMs,
  };
}

type Summary = DebugPanelEvents["context:set-summary"];

export const SUMMARY_SAMPLES: readonly [Summary, Summary, Summary] = [
  { summary: "Got 3 lines from VS Code", actions: CODE_ACTIONS, type: "code" },
  {
    summary: "Got a paragraph in German",
    actions: [
      { id: "translate", label: "Translate", primary: true },
      { id: "summarize", label: "Summarize" },
    ],
    type: "text",
  },
  {
    summary: "Could not read text clearly from screenshot",
    actions: [{ id: "retry", label: "Try Again", primary: true }],
    type: "image",
  },
];

export const CHIP_SAMPLES: readonly DebugPanelEvents["context:attach-chip"][] = [
  {
    id: "code-test",
    type: "code",
    label: "Code snippet",
    data: "const pelko = 'living companion';",
  },
  {
    id: "img-test",
    type: "image",
    label: "Screenshot (OCR)",
    data: "Error: Failed to fetch model",
  },
];

/** The media buttons' track, playing or paused. */
export function sampleMediaState(playing: boolean): DebugPanelEvents["media:simulate-state"] {
  return {
    is_playing: playing,
    title: "Midnight Lanterns",
    artist: "The Quiet Orbit",
    album: "Paper Skies",
    has_session: true,
  };
}
