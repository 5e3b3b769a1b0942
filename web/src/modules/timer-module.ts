// The island module of the focus timer: ticks the engine and puts its activity and cards on the
// island.
import type { ActivityItem } from "../island/activity";
import type { IslandNotificationAction } from "../island/notification";
import type { PomodoroConfig, TimerEngine, TimerPhase } from "../services/timer-engine";
import type { IslandModule, IslandModuleContext } from "./island-module";
import {
  compactMarkup,
  expandedMarkup,
  settingsMarkup,
  SETTINGS_FIELDS,
  updateCompact,
  type CompactReading,
} from "./timer-views";

export interface CompactRenderOptions {
  pelkoInside: boolean;
}

export const RUNNING_ITEM_ID = "module_timer_running";
export const CARD_ITEM_ID = "timer_end_notif";
const CARD_MS = 15000;
const ADD_SEC = 300;

/** The timer actions a phase-end card offers. */
export type TimerCardAction = "start_break" | "start_focus" | "add_5" | "skip";

const FOCUS_CARD = {
  petState: "happy",
  title: "Focus session complete!",
  text: "Time for a short break. Stretch and relax.",
  first: { id: "start_break", label: "Start break" },
} as const;

const BREAK_CARD = {
  petState: "alert",
  title: "Break finished!",
  text: "Ready to focus again?",
  first: { id: "start_focus", label: "Start focus" },
} as const;

/** The card that follows the end of `ended`. */
export function phaseEndCard(ended: TimerPhase): ActivityItem {
  const card = ended === "focus" ? FOCUS_CARD : BREAK_CARD;
  const actions: IslandNotificationAction[] = [
    { ...card.first, primary: true },
    { id: "add_5", label: "+5 min" },
    { id: "skip", label: "Skip" },
  ];
  return {
    id: CARD_ITEM_ID,
    type: "normal_notif",
    priority: 50,
    // The card carries buttons: it needs the taller pill, as any card with actions gets.
    islandState: "notification-actions",
    petState: card.petState,
    payload: {
      title: card.title,
      text: card.text,
      appName: "PELKO",
      appIcon: "internal",
      actions,
    },
    autoDismissMs: CARD_MS,
  };
}

const CLOCK_ICON = `<svg width="16" height="16" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"><circle cx="12" cy="12" r="10"/><polyline points="12 6 12 12 16 14"/></svg>`;

/**
 * The island module of the focus timer: the engine's only clock, the
 * running-timer activity while a timer runs or is paused, and a card on the
 * island when a countdown or phase ends.
 */
export class TimerModule implements IslandModule {
  readonly id = "timer";
  readonly name = "Timer & Focus";
  readonly icon = CLOCK_ICON;
  readonly priority = 40;
  readonly updateRateHz = 1;

  private context: IslandModuleContext | null = null;
  private unsubscribe: (() => void) | null = null;

  constructor(private readonly engine: TimerEngine) {}

  /** Only the module manager starts it, with the island's context. */
  start(context: IslandModuleContext): void {
    this.unsubscribe?.();
    this.context = context;
    this.unsubscribe = this.engine.subscribe(() => this.syncActivityState());
    this.engine.setOnPhaseEnd((ended, next) => this.handlePhaseEnd(ended, next));
    this.syncActivityState();
  }

  stop(): void {
    this.unsubscribe?.();
    this.unsubscribe = null;
    this.context?.activityManager.remove(RUNNING_ITEM_ID);
  }

  isActive(): boolean {
    const state = this.engine.getState();
    return state === "running" || state === "paused";
  }

  onTick(): void {
    this.engine.tick();
  }

  /** Keeps the running-timer activity and the pet in step with the engine. */
  syncActivityState(): void {
    const { context, engine } = this;
    if (!context) return;
    if (!this.isActive()) {
      context.activityManager.remove(RUNNING_ITEM_ID);
      return;
    }
    const phase = engine.getPhase();
    const petState = phase === "focus" ? "headphones-focus" : "happy";
    context.activityManager.push({
      id: RUNNING_ITEM_ID,
      type: "running_timer",
      priority: 40,
      islandState: "timer",
      petState,
      payload: {
        remaining: engine.getRemainingSec(),
        formatted: engine.getFormattedTime(),
        phase,
      },
    });
    context.eventBus.emit("pet:action", { type: "state", payload: petState });
  }

  /** Puts the card of the phase that ended on the island, above the running timer. */
  handlePhaseEnd(ended: TimerPhase, _next: TimerPhase): void {
    const manager = this.context?.activityManager;
    if (!manager) return;
    // A card that replaces one still shown is drawn again, not kept as the same item.
    manager.remove(CARD_ITEM_ID);
    manager.push(phaseEndCard(ended));
  }

  handleActionClick(actionId: TimerCardAction | string): void {
    const { engine } = this;
    switch (actionId) {
      case "start_focus":
        engine.startPomodoro(undefined, engine.getLabel(), true);
        break;
      case "add_5":
        engine.addTime(ADD_SEC);
        break;
      case "skip":
        engine.skipPhase();
        break;
      case "start_break":
        // In a cycle the break already runs; after a plain countdown it starts now.
        if (engine.getMode() !== "pomodoro" || !this.isActive()) engine.startShortBreak();
        break;
    }
    this.context?.activityManager.remove(CARD_ITEM_ID);
  }

  /** The island's timer view; a click anywhere opens the hub. */
  renderCompact(element: HTMLElement, options: CompactRenderOptions): void {
    const { engine } = this;
    const reading: CompactReading = {
      progress: engine.getProgressPercent(),
      time: engine.getFormattedTime(),
      phase: engine.getPhase(),
      running: engine.getState() === "running",
    };
    if (!updateCompact(element, reading, options.pelkoInside)) {
      element.innerHTML = compactMarkup(reading, options.pelkoInside);
    }
    element.onclick = () => this.context?.requestExpand();
  }

  /** The full timer card; it redraws itself after each of its own actions. */
  renderExpanded(element: HTMLElement): void {
    element.innerHTML = expandedMarkup(this.engine);
    const redraw = () => this.renderExpanded(element);
    element.onclick = (e) => {
      const target = e.target as HTMLElement;
      const actionEl = target.closest<HTMLElement>("[data-timer-action], [data-timer-preset]");
      if (!actionEl || !element.contains(actionEl)) return;
      e.stopPropagation();
      const preset = actionEl.dataset.timerPreset;
      if (preset !== undefined) this.startPreset(preset, element);
      else this.runCardAction(actionEl.dataset.timerAction ?? "", element);
      redraw();
    };
    element.onchange = (e) => {
      const target = e.target as HTMLInputElement;
      if (target.matches(".timer-card-label")) this.engine.setLabel(target.value.trim());
      else if (target.matches("[data-timer-focus-mode]")) {
        this.engine.setFocusModeEnabled(target.checked);
      }
    };
  }

  /** The pomodoro settings with today's and this week's focus totals. */
  renderSettings(element: HTMLElement): void {
    element.innerHTML = settingsMarkup(this.engine);
    element.onchange = (e) => {
      const input = e.target as HTMLInputElement;
      const field = SETTINGS_FIELDS.find((f) => f.key === input.dataset.timerSetting);
      if (!field) return;
      const value = Math.round(Number(input.value));
      if (!Number.isFinite(value) || value < 1 || value > field.max) {
        // Out of range: the stored value stands and is shown again.
        this.renderSettings(element);
        return;
      }
      const patch: Partial<PomodoroConfig> = { [field.key]: value * field.secondsPerUnit };
      this.engine.configurePomodoro(patch);
    };
    element.onclick = (e) => {
      const target = (e.target as HTMLElement).closest<HTMLElement>("[data-timer-action]");
      if (target?.dataset.timerAction !== "delete-history") return;
      e.stopPropagation();
      this.engine.deleteFocusHistory();
      this.renderSettings(element);
    };
  }

  private startPreset(preset: string, element: HTMLElement): void {
    const label = this.labelIn(element);
    if (preset === "stopwatch") this.engine.startStopwatch(label);
    else this.engine.startCountdown(Number(preset) * 60, label, this.engine.isFocusModeEnabled());
  }

  private runCardAction(action: string, element: HTMLElement): void {
    const { engine } = this;
    switch (action) {
      case "start":
        engine.startPomodoro(undefined, this.labelIn(element), engine.isFocusModeEnabled());
        break;
      case "pause":
        engine.pause();
        break;
      case "resume":
        engine.resume();
        break;
      case "add5":
        engine.addTime(ADD_SEC);
        break;
      case "skip":
        engine.skipPhase();
        break;
      case "reset":
        engine.reset();
        break;
    }
  }

  /** The label as typed, which may not have been committed by a change event yet. */
  private labelIn(element: HTMLElement): string {
    const input = element.querySelector<HTMLInputElement>(".timer-card-label");
    return input ? input.value.trim() : this.engine.getLabel();
  }
}
