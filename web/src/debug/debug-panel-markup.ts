// The developer panel's markup: a header with the frame-rate badge and the
// close button, then titled sections of two-column button grids. Each button
// names its action in one data attribute.

/** Label, data attribute (without "data-") and value of one button. */
type ButtonSpec = readonly [label: string, attribute: string, value: string];

/** A grid of buttons under an optional title of its own, or the mood read-out. */
type Block = { title?: string; buttons: readonly ButtonSpec[] } | "mood";

interface Section {
  title: string;
  blocks: readonly Block[];
}

const each = (attribute: string, pairs: readonly [string, string][]): ButtonSpec[] =>
  pairs.map(([label, value]) => [label, attribute, value]);

const SECTIONS: readonly Section[] = [
  {
    title: "Context Awareness (Image E)",
    blocks: [
      {
        buttons: each("ctx", [
          ["E1: Context Captured", "e1"],
          ["E2: Translate Card", "e2"],
          ["E3: Chips in Chat", "e3"],
          ["E4: Blocked App", "e4"],
          ["E5: Answer Ready", "e5"],
          ["Image G: Consent Card", "consent"],
        ]),
      },
    ],
  },
  {
    title: "Screen Capture (Image F)",
    blocks: [
      {
        buttons: each("cap", [
          ["Open Region Overlay", "open"],
          ["Simulate OCR Error", "fake-ocr"],
        ]),
      },
    ],
  },
  {
    title: "Island States & Slots",
    blocks: [
      {
        buttons: each("island", [
          ["Collapsed", "collapsed"],
          ["Idle", "idle"],
          ["Peek (Hover)", "peek"],
          ["Expanded (AI)", "expanded"],
          ["Music Slot", "music"],
          ["Timer Slot", "timer"],
        ]),
      },
    ],
  },
  {
    title: "Free Mode & Docking (0.3)",
    blocks: [
      {
        buttons: [
          ...each("handoff", [
            ["Hop Out (Leave)", "leave"],
            ["Dock In (Enter)", "enter"],
          ]),
          ...each("mode", [
            ["Switch Free Mode", "free"],
            ["Switch Island Mode", "island"],
          ]),
        ],
      },
    ],
  },
  {
    title: "Notifications (Source & Click)",
    blocks: [
      {
        buttons: [
          ...each("notif", [
            ["Terminal Toast", "powershell"],
            ["Discord Toast", "discord"],
            ["Chrome Toast", "chrome"],
            ["No-Icon Toast", "unknown"],
            ["Actionable Notif", "actions"],
          ]),
          ...each("media", [
            ["Fake Media: Play", "play"],
            ["Fake Media: Pause", "pause"],
          ]),
        ],
      },
    ],
  },
  {
    title: "Pet Poses & Reactions (Image A)",
    blocks: [
      {
        buttons: each("pet", [
          ["1. Idle", "idle"],
          ["2. Walk", "walk"],
          ["3. Sleep", "sleep"],
          ["4. Happy Jump", "happy"],
          ["5. Think (?)", "think"],
          ["6. Talk", "talk"],
          ["7. Alert (:O)", "alert"],
          ["8. Curious", "curious"],
          ["Dragged (Dangle)", "dragged"],
          ["Landing Squash", "landing"],
          ["Dance (Music)", "dance"],
          ["Headphones", "headphones-focus"],
        ]),
      },
    ],
  },
  {
    title: "Diagnostics & Mock Server",
    blocks: [
      {
        buttons: each("diag", [
          ["Toggle Hit Overlay", "hit-overlay"],
          ["Toggle Slot Layout", "slot-overlay"],
        ]),
      },
    ],
  },
  {
    title: "Milestone 5: Chat, Memory & Mood",
    blocks: [
      "mood",
      {
        title: "Force Pet Mood",
        buttons: each("forcemood", [
          ["Calm", "calm"],
          ["Cheerful", "cheerful"],
          ["Sleepy", "sleepy"],
          ["Curious", "curious"],
          ["Focused", "focused"],
          ["Worried", "worried"],
          ["Proud", "proud"],
        ]),
      },
    ],
  },
  {
    title: "Milestone 6: Timer & Focus Engine",
    blocks: [
      {
        buttons: each("m6", [
          ["10x Speed", "timer-10x"],
          ["60x Speed", "timer-60x"],
          ["Trigger End Now", "timer-end"],
          ["Force Focus", "phase-focus"],
          ["Force Short Break", "phase-short"],
          ["Force Long Break", "phase-long"],
        ]),
      },
      {
        title: "Hardware Polling & Alerts",
        buttons: each("m6", [
          ["Fake Battery: 14% Alert", "battery-low"],
          ["Fake Battery: 100% Chg", "battery-full"],
          ["Fake CPU: 95% Spike", "cpu-spike"],
          ["Reset Real Hardware", "hw-reset"],
        ]),
      },
      {
        title: "UI Stress & Layout Audit",
        buttons: each("m6", [
          ["Toggle UI Stress Strings", "stress-toggle"],
          ["Zoom 100%", "zoom-100"],
          ["Zoom 125%", "zoom-125"],
          ["Zoom 150%", "zoom-150"],
          ["Zoom 200%", "zoom-200"],
        ]),
      },
      {
        title: "Fake Notification Generator (Image K Fix)",
        buttons: each("m6", [
          ["Antigravity Permission Toast", "notif-antigravity"],
          ["Terminal Toast", "notif-ps"],
          ["Discord Mention", "notif-discord"],
          ["Telegram Message", "notif-telegram"],
          ["Chrome Download", "notif-chrome"],
          ["Pelko Model Ready", "notif-model"],
          ["Stress Long Title/Sub", "notif-stress"],
        ]),
      },
    ],
  },
];

export const FPS_BADGE_ID = "debug-fps-badge";
export const MOOD_ID = "debug-current-mood";
export const MOOD_REASON_ID = "debug-mood-reason";

type Make = <K extends keyof HTMLElementTagNameMap>(
  tag: K,
  className: string,
  text?: string,
) => HTMLElementTagNameMap[K];

function moodReadout(make: Make): HTMLElement {
  const box = make("div", "debug-mood-box");
  const line = make("div", "");
  const label = make("b", "", "Mood:");
  const mood = make("span", "debug-current-mood", "calm");
  mood.id = MOOD_ID;
  line.append(label, " ", mood);
  const reason = make("div", "debug-mood-reason", "Baseline calm state");
  reason.id = MOOD_REASON_ID;
  box.append(line, reason);
  return box;
}

function grid(make: Make, buttons: readonly ButtonSpec[]): HTMLElement {
  const el = make("div", "debug-btn-grid");
  for (const [label, attribute, value] of buttons) {
    const button = make("button", "", label);
    button.type = "button";
    button.setAttribute(`data-${attribute}`, value);
    el.append(button);
  }
  return el;
}

/** Fills the panel element `el` with the header and every section. */
export function buildPanel(el: HTMLElement): void {
  const doc = el.ownerDocument;
  const make: Make = (tag, className, text) => {
    const node = doc.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined) node.textContent = text;
    return node;
  };
  const header = make("div", "debug-header");
  const titles = make("div", "debug-header-titles");
  const badge = make("span", "debug-fps-badge", "60 FPS (16.6ms)");
  badge.id = FPS_BADGE_ID;
  titles.append(make("span", "debug-title", "Pelko Debug Matrix"), badge);
  const close = make("button", "debug-close-btn", "✕");
  close.type = "button";
  close.title = "Close (Esc or Ctrl+Shift+D)";
  header.append(titles, close);

  const body = make("div", "debug-body");
  for (const section of SECTIONS) {
    const sectionEl = make("div", "debug-section");
    sectionEl.append(make("div", "debug-section-title", section.title));
    for (const block of section.blocks) {
      if (block === "mood") {
        sectionEl.append(moodReadout(make));
        continue;
      }
      if (block.title) sectionEl.append(make("div", "debug-section-title", block.title));
      sectionEl.append(grid(make, block.buttons));
    }
    body.append(sectionEl);
  }
  el.replaceChildren(header, body);
}
