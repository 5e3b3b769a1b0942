import type { PageBus } from "../bus/bus-events";
import { Feature } from "../lifecycle/feature";
import { jsonSetting, type SettingsStore } from "../settings/settings";

export interface TimerEngineEvents {
  /** A focus session was recorded. */
  "timer:focus-completed": { durationSec: number; label: string };
}

export type TimerMode = "countdown" | "stopwatch" | "pomodoro";
export type TimerState = "idle" | "running" | "paused" | "finished";
export type TimerPhase = "focus" | "short_break" | "long_break";

export interface PomodoroConfig {
  focusDurationSec: number;
  shortBreakSec: number;
  longBreakSec: number;
  sessionsBeforeLongBreak: number;
}

const DEFAULT_CONFIG: PomodoroConfig = {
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

export const activeTimerSetting = jsonSetting<TimerSnapshot | null>(
  "pelko_active_timer",
  null,
  (parsed) =>
    parsed !== null && typeof parsed === "object" ? (parsed as TimerSnapshot) : undefined,
);

/**
 * The focus timer. So far a countdown that starts, resets, reads out and
 * saves its snapshot; pauses, stopwatches, pomodoro cycles, ticks and the
 * restore at load come with the timer itself.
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
  private config: PomodoroConfig = { ...DEFAULT_CONFIG };
  private finishedAtTimeStr: string | null = null;
  private readonly listeners = new Set<() => void>();

  constructor(
    readonly bus: PageBus,
    readonly settings: SettingsStore,
  ) {
    super();
  }

  /** Calls listener after every change; the returned function removes it. */
  subscribe(listener: () => void): () => void {
    const entry = () => listener();
    this.listeners.add(entry);
    return () => this.listeners.delete(entry);
  }

  startCountdown(seconds: number, label = "", focusMode = true): void {
    this.mode = "countdown";
    this.phase = "focus";
    this.totalDurationSec = Math.max(1, seconds);
    this.targetEndTime = Date.now() + this.totalDurationSec * 1000;
    this.remainingSecWhenPaused = 0;
    this.state = "running";
    this.label = label;
    this.focusModeEnabled = focusMode;
    this.finishedAtTimeStr = null;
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

  getFormattedTime(): string {
    const r = this.getRemainingSec();
    const pad = (n: number) => String(n).padStart(2, "0");
    return `${pad(Math.floor(r / 60))}:${pad(r % 60)}`;
  }

  isFocusModeActive(): boolean {
    return this.state === "running" && this.phase === "focus" && this.focusModeEnabled;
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
}
