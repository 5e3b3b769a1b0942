// The timer module's views: the compact ring, the large card and the settings fields.
import { escapeHtml } from "../services/escape-html";
import type {
  FocusSession,
  PomodoroConfig,
  TimerEngine,
  TimerPhase,
} from "../services/timer-engine";

// Markup of the timer module's three views. Every number is formatted here;
// the one user text, the task label, is escaped wherever it is drawn.

export const FOCUS_COLOUR = "#10B981";
export const BREAK_COLOUR = "#38BDF8";
export const IDLE_DOT_COLOUR = "#9ca3af";

/** Circumference of the compact ring (radius 11). */
export const COMPACT_RING_LENGTH = 69.11;
/** Circumference of the large ring (radius 52). */
const LARGE_RING_LENGTH = 326.73;

export function ringColour(phase: TimerPhase): string {
  return phase === "focus" ? FOCUS_COLOUR : BREAK_COLOUR;
}

/** The dash offset that leaves `progress` (0..1) of a ring of `length` drawn. */
export function ringDashOffset(progress: number, length = COMPACT_RING_LENGTH): string {
  return (length * (1 - progress)).toFixed(2);
}

/** What the compact view shows. */
export interface CompactReading {
  progress: number;
  time: string;
  phase: TimerPhase;
  running: boolean;
}

export function compactMarkup(reading: CompactReading, pelkoInside: boolean): string {
  const colour = ringColour(reading.phase);
  const dot = reading.running ? colour : IDLE_DOT_COLOUR;
  return `<div class="island-timer-compact">
  <div class="timer-left-slot">${pelkoInside ? `<div class="slot-left-pet-anchor"></div>` : ""}
    <div class="timer-progress-ring-wrap">
      <svg width="26" height="26" viewBox="0 0 28 28" aria-hidden="true">
        <circle cx="14" cy="14" r="11" fill="none" stroke="rgba(255,255,255,0.15)" stroke-width="2.5"/>
        <circle class="timer-progress-ring" cx="14" cy="14" r="11" fill="none" stroke="${colour}" stroke-width="2.5" stroke-linecap="round" stroke-dasharray="${COMPACT_RING_LENGTH}" stroke-dashoffset="${ringDashOffset(reading.progress)}" transform="rotate(-90 14 14)"/>
      </svg>
      <span class="timer-ring-dot" style="background: ${dot}"></span>
    </div>
  </div>
  <div class="timer-time-display">${reading.time}</div>
</div>`;
}

/**
 * Brings a compact view drawn before up to `reading` without rebuilding it,
 * so the ring's transitions can play; answers false when `element` holds no
 * compact view of that layout.
 */
export function updateCompact(
  element: HTMLElement,
  reading: CompactReading,
  pelkoInside: boolean,
): boolean {
  const row = element.firstElementChild;
  if (!row?.classList.contains("island-timer-compact") || row.nextElementSibling) return false;
  if ((row.querySelector(".slot-left-pet-anchor") !== null) !== pelkoInside) return false;
  const ring = row.querySelector(".timer-progress-ring");
  const dot = row.querySelector<HTMLElement>(".timer-ring-dot");
  const time = row.querySelector(".timer-time-display");
  if (!ring || !dot || !time) return false;
  const colour = ringColour(reading.phase);
  ring.setAttribute("stroke", colour);
  ring.setAttribute("stroke-dashoffset", ringDashOffset(reading.progress));
  dot.style.background = reading.running ? colour : IDLE_DOT_COLOUR;
  time.textContent = reading.time;
  return true;
}

const PHASE_TITLES: Record<TimerPhase, string> = {
  focus: "Focus",
  short_break: "Short Break",
  long_break: "Long Break",
};

const MODE_NAMES = { countdown: "Countdown", stopwatch: "Stopwatch", pomodoro: "Pomodoro" };

/** Preset lengths of the full card, minutes. */
export const PRESET_MINUTES = [5, 15, 25, 45, 60] as const;

/** Focus phases of the current set done so far, for the session dots. */
function sessionsDone(engine: TimerEngine, perSet: number): number {
  if (engine.getMode() !== "pomodoro" || engine.getState() === "idle") return 0;
  const before = (engine.getPomodoroCount() - 1) % perSet;
  return engine.getPhase() === "focus" ? before : before + 1;
}

function sessionDots(engine: TimerEngine): string {
  const perSet = Math.max(1, Math.min(12, engine.getPomodoroConfig().sessionsBeforeLongBreak));
  const done = sessionsDone(engine, perSet);
  const current = engine.getState() === "running" && engine.getPhase() === "focus" ? done : -1;
  let dots = "";
  for (let i = 0; i < perSet; i += 1) {
    const kind = i < done ? " done" : i === current ? " current" : "";
    dots += `<span class="timer-session-dot${kind}"></span>`;
  }
  return dots;
}

function button(action: string, label: string, extra = ""): string {
  return `<button type="button" class="timer-card-btn${extra}" data-timer-action="${action}">${label}</button>`;
}

/** The full timer card. */
export function expandedMarkup(engine: TimerEngine): string {
  const state = engine.getState();
  const phase = engine.getPhase();
  const colour = ringColour(phase);
  const mainAction =
    state === "running"
      ? button("pause", "Pause", " primary")
      : state === "paused"
        ? button("resume", "Resume", " primary")
        : button("start", "Start", " primary");
  const finishedAt = engine.getFinishedAtString();
  const caption =
    state === "finished" && finishedAt
      ? escapeHtml(finishedAt)
      : state === "paused"
        ? "Paused"
        : state === "idle"
          ? "Ready"
          : PHASE_TITLES[phase];
  const presets = PRESET_MINUTES.map(
    (min) =>
      `<button type="button" class="pet-hub-chip timer-preset" data-timer-preset="${min}">${min}m</button>`,
  ).join("");
  const focusOn = engine.isFocusModeEnabled();
  return `<div class="timer-card" data-phase="${phase}" data-state="${state}">
  <div class="timer-card-head">
    <div class="timer-card-titles">
      <span class="timer-card-phase" style="color: ${colour}">${PHASE_TITLES[phase]}</span>
      <span class="timer-card-mode">${MODE_NAMES[engine.getMode()]}</span>
    </div>
    <div class="timer-session-dots" style="--dot-colour: ${colour}">${sessionDots(engine)}</div>
  </div>
  <div class="timer-card-ring">
    <svg width="120" height="120" viewBox="0 0 120 120" aria-hidden="true">
      <circle cx="60" cy="60" r="52" fill="none" stroke="rgba(255,255,255,0.1)" stroke-width="7"/>
      <circle class="timer-card-ring-arc" cx="60" cy="60" r="52" fill="none" stroke="${colour}" stroke-width="7" stroke-linecap="round" stroke-dasharray="${LARGE_RING_LENGTH}" stroke-dashoffset="${ringDashOffset(engine.getProgressPercent(), LARGE_RING_LENGTH)}" transform="rotate(-90 60 60)"/>
    </svg>
    <div class="timer-card-ring-text">
      <span class="timer-card-time">${engine.getFormattedTime()}</span>
      <span class="timer-card-caption">${caption}</span>
    </div>
  </div>
  <input class="timer-card-label" type="text" maxlength="80" placeholder="What are you working on?" value="${escapeHtml(engine.getLabel())}">
  <div class="timer-card-controls">
    ${mainAction}${button("add5", "+5m")}${button("skip", "Skip")}${button("reset", "Reset")}
  </div>
  <div class="timer-card-presets">${presets}<button type="button" class="pet-hub-chip timer-preset" data-timer-preset="stopwatch">Stopwatch</button></div>
  <label class="timer-focus-switch">
    <input type="checkbox" data-timer-focus-mode${focusOn ? " checked" : ""}>
    <span class="timer-switch-track"><span class="timer-switch-thumb"></span></span>
    <span class="timer-switch-text">Focus mode: quiet reactions while focusing</span>
  </label>
</div>`;
}

/** Number of sessions and whole minutes of a part of the history. */
export function focusTotals(sessions: readonly FocusSession[]): { count: number; minutes: number } {
  const seconds = sessions.reduce(
    (sum, s) => sum + (Number.isFinite(s.durationSec) ? s.durationSec : 0),
    0,
  );
  return { count: sessions.length, minutes: Math.round(seconds / 60) };
}

/** Fields of the pomodoro form: the config key, its label and the unit it is edited in. */
export const SETTINGS_FIELDS: readonly {
  key: keyof PomodoroConfig;
  label: string;
  secondsPerUnit: number;
  max: number;
}[] = [
  { key: "focusDurationSec", label: "Focus (min)", secondsPerUnit: 60, max: 180 },
  { key: "shortBreakSec", label: "Short break (min)", secondsPerUnit: 60, max: 60 },
  { key: "longBreakSec", label: "Long break (min)", secondsPerUnit: 60, max: 120 },
  {
    key: "sessionsBeforeLongBreak",
    label: "Sessions before long break",
    secondsPerUnit: 1,
    max: 12,
  },
];

function totalBlock(title: string, totals: { count: number; minutes: number }): string {
  return `<div class="timer-stat"><span class="timer-stat-value">${totals.minutes}m</span><span class="timer-stat-label">${title} · ${totals.count} ${totals.count === 1 ? "session" : "sessions"}</span></div>`;
}

/** The pomodoro settings form with the focus totals. */
export function settingsMarkup(engine: TimerEngine): string {
  const config = engine.getPomodoroConfig();
  const fields = SETTINGS_FIELDS.map(
    ({ key, label, secondsPerUnit, max }) =>
      `<label class="timer-setting"><span>${label}</span><input type="number" min="1" max="${max}" step="1" data-timer-setting="${key}" value="${Math.round(config[key] / secondsPerUnit)}"></label>`,
  ).join("");
  return `<div class="timer-settings">
  <div class="timer-settings-title">Pomodoro</div>
  <div class="timer-settings-grid">${fields}</div>
  <div class="timer-settings-title">Focus statistics</div>
  <div class="timer-stats">
    ${totalBlock("Today", focusTotals(engine.getFocusHistory("today")))}
    ${totalBlock("This week", focusTotals(engine.getFocusHistory("week")))}
  </div>
  <button type="button" class="timer-card-btn danger" data-timer-action="delete-history">Delete focus history</button>
</div>`;
}
