// The hub's Tools tab: the focus timer card, focus sounds, to-dos, reminders and the calculator.
import type { ReminderEntry } from "../../bridge/records";
import type { Dictionary } from "../../i18n/dictionary";
import { listenDom } from "../../lifecycle/disposables";
import { Feature } from "../../lifecycle/feature";
import { escapeHtml } from "../../services/escape-html";
import { quickCalc } from "../../services/quick-calc";
import { ButtonFlash, writeClipboard } from "./button-flash";
import type { Readouts } from "./readouts";
import { byId, onClick, setText, type IslandViewContext } from "./view-context";
import type { ActivityManager } from "../activity-manager";
import type { AppBridge } from "../../bridge/app-bridge";
import type { DailyProductivity } from "../../services/daily-productivity";
import type { Bus } from "../../bus/event-bus";
import type { PetWardrobeEvents } from "../../app/pet-wardrobe";
import type { GamificationManager } from "../../services/gamification-manager";
import type { LanguageManager } from "../../i18n/language-manager";
import type { SoundEngine } from "../../services/sound-engine";
import type { TimerEngine } from "../../services/timer-engine";
import type { WellnessManager } from "../../services/wellness-manager";

type HubText = keyof {
  [K in keyof Dictionary["petHub"] as Dictionary["petHub"][K] extends string ? K : never]: true;
};

/** The timer card's preset chips: text, duration attribute and tooltip. */
const TIMER_PRESETS: readonly { text: string; attr: string; title?: string }[] = [
  { text: "20s", attr: `data-timer-sec="20"`, title: "20-20-20 Eye Rest" },
  { text: "3m", attr: `data-timer-min="3"`, title: "Tea / Coffee Break" },
  { text: "5m", attr: `data-timer-min="5"`, title: "Short Break" },
  { text: "15m", attr: `data-timer-min="15"` },
  { text: "25m", attr: `data-timer-min="25"` },
  { text: "45m", attr: `data-timer-min="45"` },
];

/** The focus sound chips: id, sound engine mode and label. */
const AMBIENT_CHIPS: readonly [id: string, mode: string, key: HubText, built: string][] = [
  ["btn-amb-off", "off", "ambientOff", "Off"],
  ["btn-amb-rain", "rain", "ambientRain", "Rain"],
  ["btn-amb-fire", "fireplace", "ambientFireplace", "Fireplace"],
  ["btn-amb-brown", "brown-noise", "ambientBrown", "Brown"],
  ["btn-amb-white", "white-noise", "ambientWhite", "White"],
];

/** Elements of the tab with the `petHub` text they show. */
const TOOLS_LABELS: readonly [id: string, key: HubText][] = [
  ["hub-timer-label", "focusTimer"],
  ["btn-focus-timer-reset", "reset"],
  ["lbl-ambient-title", "ambientTitle"],
  ...AMBIENT_CHIPS.map(([id, , key]) => [id, key] as [string, HubText]),
  ["lbl-todos-title", "todosTitle"],
  ["btn-todo-add", "todoAdd"],
  ["lbl-reminders-title", "remindersTitle"],
  ["btn-reminder-add", "reminderAdd"],
  ["btn-tools-tip", "dailyTip"],
];

/** Inputs with the `petHub` text of their placeholder. */
const TOOLS_PLACEHOLDERS: readonly [id: string, key: HubText][] = [
  ["quick-calc-input", "quickCalcPlaceholder"],
  ["todo-input", "todoPlaceholder"],
  ["reminder-input", "reminderPlaceholder"],
];

const FOCUS_SEC = 1500;
const DEFAULT_CHIP_MIN = 25;
/** The slider's 100 is this ambient volume. */
const AMBIENT_FULL = 0.35;
const AMBIENT_WITHOUT_SLIDER = 0.18;
const DEFAULT_REMINDER_MIN = 15;
const REMINDERS_SHOWN = 4;
const CALC_COPIED_MS = 1100;
const REMINDER_CARD_MS = 6500;

export function toolsTabMarkup(): string {
  const chips = TIMER_PRESETS.map(
    ({ text, attr, title }) =>
      `<button class="pet-hub-chip" ${attr}${title ? ` title="${title}"` : ""}>${text}</button>`,
  ).join("");
  const ambient = AMBIENT_CHIPS.map(
    ([id, mode, , built], i) =>
      `<button class="pet-hub-chip${i === 0 ? " active" : ""}" id="${id}" data-ambient-mode="${mode}">${built}</button>`,
  ).join("");
  return `<div class="pet-hub-card">
      <div class="quick-calc-row">
        <input type="text" class="settings-input" id="quick-calc-input" placeholder="Calc" autocomplete="off" spellcheck="false">
        <button class="pet-hub-btn primary" id="quick-calc-result" style="display: none"></button>
      </div>
    </div>
    <div class="pet-hub-card" id="hub-focus-card">
      <span class="pet-hub-card-label" id="hub-timer-label">Focus Timer</span>
      <div class="hub-timer-row">
        <span class="pet-hub-timer-digits" id="focus-timer-digits">25:00</span>
        <div class="hub-timer-buttons">
          <button class="pet-hub-btn primary" id="btn-focus-timer-toggle-run">Start</button>
          <button class="pet-hub-btn" id="btn-focus-timer-reset">Reset</button>
        </div>
      </div>
      <div class="pet-hub-presets">${chips}</div>
    </div>
    <div class="pet-hub-card" id="hub-ambient-card">
      <div class="ambient-header-row">
        <span class="pet-hub-card-label" id="lbl-ambient-title">Focus Sounds</span>
        <input type="range" class="ambient-slider" id="ambient-volume-slider" min="5" max="100" value="45">
      </div>
      <div class="pet-hub-presets ambient-pills">${ambient}</div>
    </div>
    <div class="pet-hub-card">
      <span class="pet-hub-card-label" id="lbl-todos-title">Daily Tasks</span>
      <div class="quick-calc-row">
        <input type="text" class="settings-input" id="todo-input" placeholder="Add a quick task..." maxlength="80" autocomplete="off">
        <button class="pet-hub-btn" id="btn-todo-add">Add</button>
      </div>
      <div class="mini-list" id="todo-list"></div>
      <span class="pet-hub-card-label reminders-label" id="lbl-reminders-title">Reminder</span>
      <div class="quick-calc-row">
        <input type="text" class="settings-input" id="reminder-input" placeholder="Remind me to..." autocomplete="off">
        <select class="settings-select reminder-minutes" id="reminder-minutes">
          <option value="5">5m</option>
          <option value="15" selected>15m</option>
          <option value="30">30m</option>
          <option value="60">60m</option>
        </select>
        <button class="pet-hub-btn" id="btn-reminder-add">Set</button>
      </div>
      <div class="mini-list" id="reminder-list"></div>
    </div>
    <div class="pet-hub-actions-grid">
      <button class="pet-hub-action" id="btn-tools-shelf">File Shelf</button>
      <button class="pet-hub-action" id="btn-tools-clipboard">Clipboard History</button>
      <button class="pet-hub-action" id="btn-tools-tip">Daily Tip</button>
    </div>`;
}

/** The countdown and timer label a preset chip starts. */
export function presetOf(chip: HTMLElement): { seconds: number; label: string } {
  const sec = chip.dataset.timerSec;
  if (sec !== undefined) {
    const seconds = Number(sec);
    return { seconds, label: `${seconds}s Rest` };
  }
  const minutes = Math.round(Number(chip.dataset.timerMin || DEFAULT_CHIP_MIN));
  return { seconds: minutes * 60, label: `${minutes}m Focus` };
}

/** Whole minutes and seconds, two digits each. */
export function clockDigits(totalSec: number): string {
  const sec = Math.max(0, Math.floor(totalSec));
  const pad = (n: number) => String(n).padStart(2, "0");
  return `${pad(Math.floor(sec / 60))}:${pad(sec % 60)}`;
}

/** A reminder's due Unix second: now in whole seconds plus the chosen minutes (15 when none, at least 1). */
export function reminderDueAt(nowMs: number, minutesValue: string): number {
  const chosen = minutesValue === "" ? DEFAULT_REMINDER_MIN : Number(minutesValue);
  const minutes = Math.max(1, Number.isFinite(chosen) ? chosen : DEFAULT_REMINDER_MIN);
  return Math.floor(nowMs / 1000) + minutes * 60;
}

/** Local "HH:MM" of a Unix second. */
export function reminderBadge(dueSec: number): string {
  const at = new Date(dueSec * 1000);
  const pad = (n: number) => String(n).padStart(2, "0");
  return `${pad(at.getHours())}:${pad(at.getMinutes())}`;
}

/** What the Tools tab uses of the page's services. */
export interface ToolsTabServices {
  activityManager: ActivityManager;
  appBridge: AppBridge;
  dailyProductivity: DailyProductivity;
  eventBus: Bus<PetWardrobeEvents>;
  gamificationManager: GamificationManager;
  languageManager: LanguageManager;
  soundEngine: SoundEngine;
  timerEngine: TimerEngine;
  wellnessManager: WellnessManager;
}

/** The hub's Tools tab: calculator, timer card, ambient sounds, to-dos, reminders and drawer buttons. */
export class ToolsTab extends Feature {
  private readonly flash = new ButtonFlash();
  /** Only the newest reminder load draws: an older answer arriving late is dropped. */
  private reminderLoads = 0;
  /** The result the button shows when it is not confirming a copy. */
  private calcResult = "";

  constructor(
    readonly ctx: IslandViewContext,
    private readonly services: ToolsTabServices,
    private readonly readouts: Readouts,
    /** Redraws what shows the user's progress (level badge, daily recap) after an award. */
    private readonly onProgress: () => void = () => {},
  ) {
    super();
  }

  /** Wires the tab's controls. */
  override start(): void {
    const { root, requestState } = this.ctx;

    const { services } = this;
    const { timerEngine, soundEngine } = services;
    this.own(() => this.flash.dispose());
    const input = (id: string, type: string, handler: (el: HTMLInputElement) => void) => {
      const el = byId<HTMLInputElement>(root, id);
      if (el) this.own(listenDom(el, type, () => handler(el)));
    };
    const onEnter = (id: string, handler: () => void) => {
      const el = byId(root, id);
      if (el) {
        this.own(
          listenDom(el, "keydown", (e: KeyboardEvent) => {
            if (e.key === "Enter") handler();
          }),
        );
      }
    };

    input("quick-calc-input", "input", (el) => this.showCalcResult(el.value));
    this.own(
      onClick(
        root,
        "quick-calc-result",
        (e) => void this.copyCalcResult(e.currentTarget as HTMLElement),
      ),
    );

    this.own(
      onClick(root, "btn-focus-timer-toggle-run", () => {
        const state = timerEngine.getState();
        if (state === "running") timerEngine.pause();
        else if (state === "paused") timerEngine.resume();
        else timerEngine.startCountdown(FOCUS_SEC, "Focus", true);
        this.syncHubTimerCard();
      }),
    );
    this.own(
      onClick(root, "btn-focus-timer-reset", () => {
        timerEngine.reset();
        this.syncHubTimerCard();
      }),
    );
    for (const chip of root.querySelectorAll<HTMLElement>(
      "#hub-focus-card [data-timer-sec], #hub-focus-card [data-timer-min]",
    )) {
      this.own(
        listenDom(chip, "click", (e) => {
          e.stopPropagation();
          const { seconds, label } = presetOf(chip);
          timerEngine.startCountdown(seconds, label, true);
          soundEngine.playCuteChirp("happy");
          this.syncHubTimerCard();
        }),
      );
    }

    for (const [id, mode] of AMBIENT_CHIPS) {
      this.own(onClick(root, id, () => this.chooseAmbient(mode)));
    }
    input("ambient-volume-slider", "input", (el) =>
      soundEngine.setAmbientVolume((Number(el.value) / 100) * AMBIENT_FULL),
    );

    this.own(onClick(root, "btn-todo-add", () => this.addTodo()));
    onEnter("todo-input", () => this.addTodo());
    const todoList = byId(root, "todo-list");
    if (todoList) {
      this.own(listenDom(todoList, "change", (e) => this.onTodoChecked(e)));
      this.own(listenDom(todoList, "click", (e) => this.onTodoListClick(e)));
    }

    this.own(onClick(root, "btn-reminder-add", () => void this.addReminder()));
    onEnter("reminder-input", () => void this.addReminder());
    const reminderList = byId(root, "reminder-list");
    if (reminderList)
      this.own(listenDom(reminderList, "click", (e) => this.onReminderListClick(e)));

    this.own(onClick(root, "btn-tools-shelf", () => requestState("shelf")));
    this.own(onClick(root, "btn-tools-clipboard", () => requestState("clipboard")));
    this.own(onClick(root, "btn-tools-tip", () => this.readouts.showRandomDailyTip()));
  }

  /** Redraws the timer card from the timer engine. */
  syncHubTimerCard(): void {
    const { root } = this.ctx;

    const { services } = this;
    const { timerEngine, languageManager } = services;
    const state = timerEngine.getState();
    const seconds =
      state === "idle" || state === "finished" ? FOCUS_SEC : timerEngine.getRemainingSec();
    setText(root, "focus-timer-digits", clockDigits(seconds));
    const texts = languageManager.t().petHub;
    setText(
      root,
      "btn-focus-timer-toggle-run",
      state === "running" ? texts.pause : state === "paused" ? texts.resume : texts.start,
    );
  }

  /** Marks the chip of the sound engine's current mode. */
  renderAmbientButtons(): void {
    const mode = this.services.soundEngine.getAmbientMode();
    for (const [id, chipMode] of AMBIENT_CHIPS) {
      byId(this.ctx.root, id)?.classList.toggle("active", chipMode === mode);
    }
  }

  renderTodoList(): void {
    const list = byId(this.ctx.root, "todo-list");
    if (!list) return;
    list.innerHTML = this.services.wellnessManager
      .getState()
      .todos.map((todo) => {
        const id = escapeHtml(todo.id);
        return `<div class="mini-list-row${todo.done ? " done" : ""}">
          <input type="checkbox" class="todo-chk" data-todo-id="${id}"${todo.done ? " checked" : ""}>
          <span class="mini-list-text">${escapeHtml(todo.text)}</span>
          <button class="shelf-mini-btn danger" data-todo-del="${id}">✕</button>
        </div>`;
      })
      .join("");
  }

  /** Reloads the pending reminders from the store and draws the first four. */
  async loadReminders(): Promise<void> {
    const load = ++this.reminderLoads;
    const all = await this.services.appBridge.listReminders();
    if (load !== this.reminderLoads) return;
    const list = byId(this.ctx.root, "reminder-list");
    if (!list) return;
    const pending = (Array.isArray(all) ? all : [])
      .filter((entry) => entry?.status === "pending")
      .slice(0, REMINDERS_SHOWN);
    list.innerHTML = pending.map((entry) => reminderRow(entry)).join("");
  }

  /** A fired reminder's card: its text under the reminders title, gone after 6.5 s. */
  showReminderCard(entry: ReminderEntry | null | undefined): void {
    if (!entry || typeof entry.text !== "string") return;
    const { activityManager, languageManager } = this.services;
    activityManager.push({
      id: `reminder_${entry.id}`,
      type: "normal_notif",
      islandState: "notification",
      petState: "alert",
      payload: {
        title: languageManager.t().petHub.remindersTitle,
        text: entry.text,
        appName: "PELKO",
        appIcon: "internal",
      },
      autoDismissMs: REMINDER_CARD_MS,
    });
  }

  relabel(): void {
    const { root } = this.ctx;

    const { services } = this;
    const texts = services.languageManager.t().petHub;
    for (const [id, key] of TOOLS_LABELS) setText(root, id, texts[key]);
    for (const [id, key] of TOOLS_PLACEHOLDERS) {
      const el = byId<HTMLInputElement>(root, id);
      if (el) el.placeholder = texts[key];
    }
  }

  private showCalcResult(text: string): void {
    const button = byId(this.ctx.root, "quick-calc-result");
    if (!button) return;
    const result = quickCalc(text, this.services.languageManager.getLang());
    this.calcResult = result ?? "";
    if (result) {
      button.textContent = result;
      button.style.display = "inline-flex";
    } else {
      button.style.display = "none";
    }
  }

  /** Copies the result itself: while the button confirms a copy, its text is the confirmation. */
  private async copyCalcResult(button: HTMLElement): Promise<void> {
    const value = this.calcResult.replace(/^=\s*/, "");
    if (value === "") return;
    const { soundEngine, languageManager } = this.services;
    if (!(await writeClipboard(this.ctx.win, value))) return;
    soundEngine.playCuteChirp("click");
    this.flash.show(button, languageManager.t().petHub.shelfCopied, CALC_COPIED_MS, () => {
      this.showCalcResult(byId<HTMLInputElement>(this.ctx.root, "quick-calc-input")?.value ?? "");
    });
  }

  private chooseAmbient(mode: string): void {
    const { soundEngine, eventBus } = this.services;
    const slider = byId<HTMLInputElement>(this.ctx.root, "ambient-volume-slider");
    const volume = slider ? (Number(slider.value) / 100) * AMBIENT_FULL : AMBIENT_WITHOUT_SLIDER;
    if (mode === "off") {
      soundEngine.stopAmbientSound();
      eventBus.emit("pet:ambient-headphones", false);
    } else {
      soundEngine.startAmbientSound(mode, volume);
      eventBus.emit("pet:ambient-headphones", true);
    }
    this.renderAmbientButtons();
  }

  private addTodo(): void {
    const input = byId<HTMLInputElement>(this.ctx.root, "todo-input");
    if (!input || input.value.trim() === "") return;
    this.services.wellnessManager.addTodo(input.value);
    input.value = "";
    this.services.soundEngine.playCuteChirp("click");
    this.renderTodoList();
  }

  private onTodoChecked(e: Event): void {
    const box = e.target as HTMLElement;
    const id = box.dataset?.todoId;
    if (id === undefined) return;
    const { wellnessManager, gamificationManager, dailyProductivity, soundEngine } = this.services;
    const result = wellnessManager.toggleTodo(id);
    if (result?.done && result.xpAwarded > 0) {
      gamificationManager.addXP(result.xpAwarded, "Completed daily task");
      dailyProductivity.recordXP(result.xpAwarded);
      soundEngine.playCuteChirp("happy");
      this.onProgress();
    }
    this.renderTodoList();
  }

  private onTodoListClick(e: Event): void {
    e.stopPropagation();
    const button = (e.target as Element).closest<HTMLElement>("[data-todo-del]");
    if (!button) return;
    this.services.wellnessManager.removeTodo(button.dataset.todoDel ?? "");
    this.renderTodoList();
  }

  /**
   * Creates a reminder from the typed text. A refused creation keeps the
   * text in the input and plays no chirp, so it does not pass for success.
   */
  private async addReminder(): Promise<void> {
    const { root } = this.ctx;

    const { services } = this;
    const input = byId<HTMLInputElement>(root, "reminder-input");
    const text = input?.value.trim() ?? "";
    if (!input || text === "") return;
    const minutes = byId<HTMLSelectElement>(root, "reminder-minutes")?.value ?? "";
    const created = await services.appBridge.createReminder(
      text,
      reminderDueAt(Date.now(), minutes),
    );
    if (created !== null) {
      input.value = "";
      services.soundEngine.playCuteChirp("happy");
    }
    await this.loadReminders();
  }

  private onReminderListClick(e: Event): void {
    e.stopPropagation();
    const button = (e.target as Element).closest<HTMLElement>("[data-rem-del]");
    if (!button) return;
    const id = Number(button.dataset.remDel);
    void this.services.appBridge.deleteReminder(id).then(() => this.loadReminders());
  }
}

function reminderRow(entry: ReminderEntry): string {
  return `<div class="mini-list-row">
    <span class="shelf-ext-badge">${reminderBadge(entry.due_time)}</span>
    <span class="mini-list-text">${escapeHtml(String(entry.text))}</span>
    <button class="shelf-mini-btn danger" data-rem-del="${Number(entry.id)}">✕</button>
  </div>`;
}
