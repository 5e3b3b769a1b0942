// The focus timer: countdowns, the stopwatch and pomodoro phases, stored across reloads,
// and the focus history.
import type { Bus } from "../bus/event-bus";
import { Feature } from "../lifecycle/feature";
import { defineSetting, jsonSetting, type SettingsStore } from "../settings/settings";

export interface TimerEngineEvents {
  /** A focus session was recorded. */
  "timer:focus-completed": { durationSec: number; label: string };
}

export type TimerMode = "countdown" | "stopwatch" | "pomodoro";
export type TimerState = "idle" | "running" | "paused" | "finished";
export type TimerPhase = "focus" | "short_break" | "long_break";

const MODES: readonly TimerMode[] = ["countdown", "stopwatch", "pomodoro"];
const STATES: readonly TimerState[] = ["idle", "running", "paused", "finished"];
const PHASES: readonly TimerPhase[] = ["focus", "short_break", "long_break"];

export interface PomodoroConfig {
  focusDurationSec: number;
  shortBreakSec: number;
  longBreakSec: number;
  sessionsBeforeLongBreak: number;
}

export const DEFAULT_POMODORO_CONFIG: Readonly<PomodoroConfig> = {
  focusDurationSec: 1500,
  shortBreakSec: 300,
  longBreakSec: 900,
  sessionsBeforeLongBreak: 4,
};

/** Everything the timer needs to go on after a reload, stored on every change. */
export interface TimerSnapshot {
  mode: TimerMode;
  state: TimerState;
  phase: TimerPhase;
  totalDurationSec: number;
  targetEndTime: number;
  remainingSecWhenPaused: number;
  stopwatchElapsedSec: number;
  stopwatchStartTime: number;
  label: string;
  pomodoroCount: number;
  focusModeEnabled: boolean;
  config: PomodoroConfig;
  finishedAtTimeStr?: string;
}

/** One completed focus phase. */
export interface FocusSession {
  id: string;
  timestamp: number;
  /** The planned length of the phase, not the time actually spent. */
  durationSec: number;
  label?: string;
  phase: "focus";
}

export type FocusHistoryRange = "today" | "week" | "all";

/** The stored snapshot, read field by field at restore: any object will do here. */
export const activeTimerSetting = jsonSetting<Partial<Record<keyof TimerSnapshot, unknown>> | null>(
  "pelko_active_timer",
  null,
  (parsed) =>
    parsed !== null && typeof parsed === "object" && !Array.isArray(parsed)
      ? (parsed as Record<string, unknown>)
      : undefined,
);

/** Newest first; an empty list removes the key. */
export const focusHistorySetting = defineSetting<FocusSession[]>({
  ...jsonSetting<FocusSession[]>("pelko_focus_history", [], (parsed) =>
    Array.isArray(parsed)
      ? (parsed.filter((entry) => entry !== null && typeof entry === "object") as FocusSession[])
      : undefined,
  ),
  serialise: (list) => (list.length > 0 ? JSON.stringify(list) : null),
});

/** Only "false" switches the history off. */
export const focusHistoryEnabledSetting = defineSetting<boolean>({
  key: "pelko_focus_history_enabled",
  defaultValue: true,
  parse: (text) => text !== "false",
  serialise: (on) => (on ? "true" : "false"),
});

export const MAX_FOCUS_HISTORY = 200;

type PhaseEndCallback = (ended: TimerPhase, next: TimerPhase) => void;

/** Something that can sound the end of a phase. */
export interface Chime {
  playChime(): void;
}

const pad2 = (n: number) => String(n).padStart(2, "0");

/** "Timer finished at HH:MM", local time. */
function finishedAtText(ms: number): string {
  const at = new Date(ms);
  return `Timer finished at ${pad2(at.getHours())}:${pad2(at.getMinutes())}`;
}

/** A finite number, else undefined. */
function num(value: unknown): number | undefined {
  return typeof value === "number" && Number.isFinite(value) ? value : undefined;
}

function oneOf<T extends string>(value: unknown, allowed: readonly T[]): T | undefined {
  return allowed.includes(value as T) ? (value as T) : undefined;
}

/** Local midnight at the start of `date`'s day, `daysBack` days earlier. */
function localMidnight(date: Date, daysBack = 0): number {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate() - daysBack).getTime();
}

/**
 * The page's one timer: a countdown, a stopwatch or a pomodoro cycle. It has
 * no clock of its own: time is read from the wall clock by each reading and
 * operation, and a phase ends only when `tick` (or an operation) sees it end.
 * Every change is saved as a snapshot, so a reload carries on where it was.
 */
export class TimerEngine extends Feature {
  private mode: TimerMode = "countdown";
  private state: TimerState = "idle";
  private phase: TimerPhase = "focus";
  private totalDurationSec = 1500;
  private targetEndTime = 0;
  private remainingSecWhenPaused = 0;
  private stopwatchElapsedSec = 0;
  private stopwatchStartTime = 0;
  private label = "";
  private pomodoroCount = 1;
  private focusModeEnabled = true;
  private config: PomodoroConfig = { ...DEFAULT_POMODORO_CONFIG };
  private finishedAtTimeStr: string | null = null;
  private readonly listeners = new Set<() => void>();
  private onPhaseEnd: PhaseEndCallback | null = null;
  private disposed = false;

  constructor(
    readonly bus: Bus<TimerEngineEvents>,
    readonly settings: SettingsStore,
    private readonly chime: Chime,
  ) {
    super();
    // Owned from the start: an engine disposed unstarted still stops answering.
    this.own(() => {
      this.disposed = true;
      this.listeners.clear();
      this.onPhaseEnd = null;
    });
  }

  /** Restores the stored snapshot; neither saves nor notifies. */
  override start(): void {
    this.restore();
  }

  /** Calls listener after every change; the returned function removes it. */
  subscribe(listener: () => void): () => void {
    // A wrapper of its own, so subscribing one function twice gives two removers that each work.
    const entry = () => listener();
    this.listeners.add(entry);
    return () => this.listeners.delete(entry);
  }

  setOnPhaseEnd(callback: PhaseEndCallback | null): void {
    this.onPhaseEnd = callback;
  }

  startCountdown(seconds: number, label = "", focusMode = true): void {
    this.mode = "countdown";
    this.phase = "focus";
    this.beginRun(seconds, label, focusMode);
    this.notify();
  }

  /**
   * A countdown of the short break after a focus countdown: the card's
   * "Start break" when no cycle runs.
   */
  startShortBreak(): void {
    this.mode = "countdown";
    this.phase = "short_break";
    this.beginRun(this.config.shortBreakSec, this.label, false);
    this.notify();
  }

  startPomodoro(patch?: Partial<PomodoroConfig>, label = "", focusMode = true): void {
    if (patch) this.config = { ...this.config, ...patch };
    this.mode = "pomodoro";
    this.phase = "focus";
    this.pomodoroCount = 1;
    this.beginRun(this.config.focusDurationSec, label, focusMode);
    this.notify();
  }

  startStopwatch(label = ""): void {
    this.mode = "stopwatch";
    this.phase = "focus";
    this.state = "running";
    this.label = label;
    this.stopwatchStartTime = Date.now();
    this.stopwatchElapsedSec = 0;
    this.finishedAtTimeStr = null;
    this.notify();
  }

  pause(): void {
    if (this.state !== "running") return;
    const now = Date.now();
    if (this.mode === "stopwatch") {
      this.stopwatchElapsedSec += Math.floor((now - this.stopwatchStartTime) / 1000);
    } else {
      this.remainingSecWhenPaused = Math.max(0, Math.ceil((this.targetEndTime - now) / 1000));
    }
    this.state = "paused";
    this.notify();
  }

  resume(): void {
    if (this.state !== "paused") return;
    this.state = "running";
    if (this.mode === "stopwatch") this.stopwatchStartTime = Date.now();
    // Paused with nothing left: it ends a second after resuming.
    else this.targetEndTime = Date.now() + Math.max(1, this.remainingSecWhenPaused) * 1000;
    this.notify();
  }

  reset(): void {
    this.state = "idle";
    this.targetEndTime = 0;
    this.remainingSecWhenPaused = 0;
    this.stopwatchElapsedSec = 0;
    this.stopwatchStartTime = 0;
    this.finishedAtTimeStr = null;
    this.notify();
  }

  addTime(seconds: number): void {
    if (this.state === "running") {
      this.targetEndTime += seconds * 1000;
      this.totalDurationSec += seconds;
      this.notify();
    } else if (this.state === "paused") {
      this.remainingSecWhenPaused += seconds;
      this.totalDurationSec += seconds;
      this.notify();
    } else {
      this.startCountdown(seconds, this.label, this.focusModeEnabled);
    }
  }

  /**
   * Ends the current phase now. A finished or idle timer has no phase to end:
   * skipping it would record its session and show its card a second time.
   */
  skipPhase(): void {
    if (this.state !== "running" && this.state !== "paused") return;
    if (this.mode === "pomodoro") this.advancePomodoroPhase();
    else this.handleTimerFinished();
  }

  tick(): void {
    if (this.state !== "running") return;
    if (this.mode === "stopwatch" || Date.now() < this.targetEndTime) {
      this.notify();
    } else if (this.mode === "pomodoro") {
      this.advancePomodoroPhase();
    } else {
      this.handleTimerFinished();
    }
  }

  getMode(): TimerMode {
    return this.mode;
  }

  getState(): TimerState {
    return this.state;
  }

  getPhase(): TimerPhase {
    return this.phase;
  }

  getLabel(): string {
    return this.label;
  }

  getPomodoroCount(): number {
    return this.pomodoroCount;
  }

  getPomodoroConfig(): PomodoroConfig {
    return { ...this.config };
  }

  getTotalDurationSec(): number {
    return this.totalDurationSec;
  }

  isFocusModeEnabled(): boolean {
    return this.focusModeEnabled;
  }

  /** Seconds left, or for a stopwatch the seconds elapsed. */
  getRemainingSec(): number {
    if (this.state === "paused") {
      return this.mode === "stopwatch"
        ? this.stopwatchElapsedSec
        : Math.max(0, this.remainingSecWhenPaused);
    }
    if (this.state !== "running") return 0;
    if (this.mode === "stopwatch") {
      return this.stopwatchElapsedSec + Math.floor((Date.now() - this.stopwatchStartTime) / 1000);
    }
    return Math.max(0, Math.ceil((this.targetEndTime - Date.now()) / 1000));
  }

  /** How much of the planned length has passed, 0..1. */
  getProgressPercent(): number {
    if (this.mode === "stopwatch") return 1;
    if (this.state === "idle") return 0;
    if (this.state === "finished") return 1;
    const total = this.totalDurationSec;
    const done = (total - this.getRemainingSec()) / Math.max(1, total);
    return Math.min(1, Math.max(0, done));
  }

  /** "MM:SS"; the minutes may run past two digits. */
  getFormattedTime(): string {
    const r = this.getRemainingSec();
    return `${pad2(Math.floor(r / 60))}:${pad2(r % 60)}`;
  }

  getFinishedAtString(): string | null {
    return this.finishedAtTimeStr;
  }

  isFocusModeActive(): boolean {
    return this.state === "running" && this.phase === "focus" && this.focusModeEnabled;
  }

  setLabel(label: string): void {
    this.label = label;
    this.saveSnapshot();
  }

  setFocusModeEnabled(enabled: boolean): void {
    this.focusModeEnabled = enabled;
    this.saveSnapshot();
  }

  configurePomodoro(patch: Partial<PomodoroConfig>): void {
    this.config = { ...this.config, ...patch };
    this.saveSnapshot();
  }

  /** Puts a session in front of the history and, once the current work is done, announces it. */
  recordFocusSession(durationSec: number, label = ""): void {
    const { settings } = this;
    if (!settings.get(focusHistoryEnabledSetting)) return;
    const now = Date.now();
    const session: FocusSession = {
      id: `focus-${now}`,
      timestamp: now,
      durationSec,
      ...(label ? { label } : {}),
      phase: "focus",
    };
    const history = [session, ...this.getFocusHistory("all")].slice(0, MAX_FOCUS_HISTORY);
    if (!settings.set(focusHistorySetting, history)) return;
    queueMicrotask(() => {
      if (!this.disposed) this.bus.emit("timer:focus-completed", { durationSec, label });
    });
  }

  /** Newest first; "today" and "week" count from local midnight of today and of this week's Monday. */
  getFocusHistory(range: FocusHistoryRange | string): FocusSession[] {
    const history = this.settings.get(focusHistorySetting);
    const now = new Date();
    let since: number;
    if (range === "today") since = localMidnight(now);
    else if (range === "week") since = localMidnight(now, (now.getDay() + 6) % 7);
    else return history;
    return history.filter((entry) => entry.timestamp >= since);
  }

  deleteFocusHistory(): void {
    this.settings.set(focusHistorySetting, []);
    this.notify();
  }

  /** Developer hook: the time left shrinks by `factor`. */
  fastForward(factor: number): void {
    if (this.state !== "running" || this.targetEndTime <= 0 || !(factor > 0)) return;
    const now = Date.now();
    this.targetEndTime = now + (this.targetEndTime - now) / factor;
    this.notify();
  }

  /** Developer hook: the running timer ends as by its own clock. */
  triggerEndNow(): void {
    if (this.state !== "running") return;
    this.targetEndTime = Date.now() - 1000;
    this.tick();
  }

  /** Developer hook: runs `phase` at its configured length; the mode stays. */
  forcePhase(phase: TimerPhase): void {
    const { config } = this;
    this.phase = phase;
    this.totalDurationSec =
      phase === "focus"
        ? config.focusDurationSec
        : phase === "short_break"
          ? config.shortBreakSec
          : config.longBreakSec;
    this.targetEndTime = Date.now() + this.totalDurationSec * 1000;
    this.state = "running";
    this.notify();
  }

  /** A countdown or phase of `seconds` (at least one) starts now. */
  private beginRun(seconds: number, label: string, focusMode: boolean): void {
    this.totalDurationSec = Math.max(1, seconds);
    this.targetEndTime = Date.now() + this.totalDurationSec * 1000;
    this.remainingSecWhenPaused = 0;
    this.state = "running";
    this.label = label;
    this.focusModeEnabled = focusMode;
    this.finishedAtTimeStr = null;
  }

  private handleTimerFinished(): void {
    const now = Date.now();
    // A stopwatch, or a countdown that is paused or cut short, ends now, not at a stale or future end.
    const endedAt =
      this.mode !== "stopwatch" && this.state === "running" && this.targetEndTime > 0
        ? Math.min(this.targetEndTime, now)
        : now;
    const spentSec = this.mode === "stopwatch" ? this.getRemainingSec() : this.totalDurationSec;
    this.state = "finished";
    this.chime.playChime();
    this.finishedAtTimeStr = finishedAtText(endedAt);
    // A stopwatch has no planned length: what it counted is the session.
    if (this.phase === "focus" && spentSec > 0) this.recordFocusSession(spentSec, this.label);
    this.onPhaseEnd?.(this.phase, "focus");
    this.notify();
  }

  private advancePomodoroPhase(): void {
    const ended = this.phase;
    const { config } = this;
    let next: TimerPhase;
    let length: number;
    if (ended === "focus") {
      this.chime.playChime();
      this.recordFocusSession(this.totalDurationSec, this.label);
      const long = this.pomodoroCount % config.sessionsBeforeLongBreak === 0;
      next = long ? "long_break" : "short_break";
      length = long ? config.longBreakSec : config.shortBreakSec;
    } else {
      next = "focus";
      this.pomodoroCount += 1;
      length = config.focusDurationSec;
    }
    this.phase = next;
    this.totalDurationSec = length;
    this.targetEndTime = Date.now() + length * 1000;
    this.state = "running";
    this.onPhaseEnd?.(ended, next);
    this.notify();
  }

  private notify(): void {
    this.saveSnapshot();
    for (const listener of this.listeners) {
      try {
        listener();
      } catch (error) {
        console.error("TimerEngine listener error:", error);
      }
    }
  }

  private saveSnapshot(): void {
    const snapshot: TimerSnapshot = {
      mode: this.mode,
      state: this.state,
      phase: this.phase,
      totalDurationSec: this.totalDurationSec,
      targetEndTime: this.targetEndTime,
      remainingSecWhenPaused: this.remainingSecWhenPaused,
      stopwatchElapsedSec: this.stopwatchElapsedSec,
      stopwatchStartTime: this.stopwatchStartTime,
      label: this.label,
      pomodoroCount: this.pomodoroCount,
      focusModeEnabled: this.focusModeEnabled,
      config: this.config,
      ...(this.finishedAtTimeStr === null ? {} : { finishedAtTimeStr: this.finishedAtTimeStr }),
    };
    this.settings.set(activeTimerSetting, snapshot);
  }

  private restore(): void {
    const stored = this.settings.get(activeTimerSetting);
    if (stored === null) return;
    const text = (value: unknown) => (typeof value === "string" ? value : undefined);
    this.mode = oneOf(stored.mode, MODES) ?? "countdown";
    this.phase = oneOf(stored.phase, PHASES) ?? "focus";
    this.totalDurationSec = num(stored.totalDurationSec) || 1500;
    this.remainingSecWhenPaused = num(stored.remainingSecWhenPaused) ?? 0;
    this.label = text(stored.label) ?? "";
    this.pomodoroCount = num(stored.pomodoroCount) || 1;
    this.focusModeEnabled = stored.focusModeEnabled !== false;
    this.config = { ...DEFAULT_POMODORO_CONFIG, ...validConfig(stored.config) };

    const state = oneOf(stored.state, STATES) ?? "idle";
    const now = Date.now();
    if (state === "running" && this.mode === "stopwatch") {
      this.state = "running";
      this.stopwatchElapsedSec = num(stored.stopwatchElapsedSec) ?? 0;
      this.stopwatchStartTime = num(stored.stopwatchStartTime) ?? now;
    } else if (state === "running") {
      const end = num(stored.targetEndTime) ?? 0;
      if (end > now) {
        this.state = "running";
        this.targetEndTime = end;
      } else {
        // Ended while the page was away (or no end is known): finished, without a second chime or record.
        this.state = "finished";
        this.finishedAtTimeStr = finishedAtText(end > 0 ? end : now);
      }
    } else {
      this.state = state;
      this.finishedAtTimeStr = text(stored.finishedAtTimeStr) ?? null;
      if (state === "paused" && this.mode === "stopwatch") {
        this.stopwatchElapsedSec = num(stored.stopwatchElapsedSec) ?? 0;
      }
    }
  }
}

/** The numeric fields of a stored configuration; anything else is dropped. */
function validConfig(stored: unknown): Partial<PomodoroConfig> {
  if (stored === null || typeof stored !== "object") return {};
  const out: Partial<PomodoroConfig> = {};
  for (const key of Object.keys(DEFAULT_POMODORO_CONFIG) as (keyof PomodoroConfig)[]) {
    const value = num((stored as Record<string, unknown>)[key]);
    if (value !== undefined && value > 0) out[key] = value;
  }
  return out;
}
