// Water, eye breaks, the hourly chime, the pet's name, caught stars and the day's to-dos, as stored.
import { Feature } from "../lifecycle/feature";
import { jsonSetting, type SettingsStore } from "../settings/settings";
import { randomId } from "./random-id";
import { finiteOr, isRecord } from "./stored-fields";
import { todayKey } from "./today-key";

export interface TodoItem {
  id: string;
  /** Trimmed, 1..80 characters. */
  text: string;
  done: boolean;
  createdAt: number;
}

export interface WellnessState {
  /** The day that `waterGlasses` counts. */
  dateKey: string;
  waterGlasses: number;
  waterGoal: number;
  /** Minutes between water reminders; 0 turns them off. */
  waterIntervalMin: number;
  eyeBreak2020: boolean;
  hourlyChime: boolean;
  petName: string;
  starsCaught: number;
  /** Newest first. */
  todos: TodoItem[];
}

export interface WaterResult {
  glasses: number;
  goal: number;
  xpAwarded: number;
}

export interface TodoToggle {
  done: boolean;
  xpAwarded: number;
}

export const DEFAULT_PET_NAME = "Pelko";
const MAX_GLASSES = 25;
const MAX_NAME = 18;
const MAX_TODO_TEXT = 80;
const MAX_TODOS = 10;
const WATER_XP = 5;
const TODO_XP = 10;

function defaultWellness(): WellnessState {
  return {
    dateKey: todayKey(),
    waterGlasses: 0,
    waterGoal: 8,
    waterIntervalMin: 30,
    eyeBreak2020: true,
    hourlyChime: false,
    petName: DEFAULT_PET_NAME,
    starsCaught: 0,
    todos: [],
  };
}

const flag = (value: unknown, fallback: boolean) =>
  value === undefined ? fallback : Boolean(value);

/**
 * A stored to-do as the list can draw it, or null: without an id and a text,
 * both texts, it could be neither shown nor ticked off.
 */
function readTodo(value: unknown): TodoItem | null {
  if (!isRecord(value) || typeof value.id !== "string" || typeof value.text !== "string") {
    return null;
  }
  return {
    id: value.id,
    text: value.text,
    done: value.done === true,
    createdAt: finiteOr(value.createdAt, 0),
  };
}

function readWellness(parsed: unknown): WellnessState | undefined {
  if (!isRecord(parsed)) return undefined;
  const fallback = defaultWellness();
  const name = typeof parsed.petName === "string" ? parsed.petName.trim() : "";
  return {
    dateKey: typeof parsed.dateKey === "string" ? parsed.dateKey : fallback.dateKey,
    waterGlasses: Math.max(0, finiteOr(parsed.waterGlasses, 0)),
    waterGoal: Math.min(20, Math.max(1, Math.round(finiteOr(parsed.waterGoal, 0) || 8))),
    waterIntervalMin: finiteOr(parsed.waterIntervalMin, fallback.waterIntervalMin),
    eyeBreak2020: flag(parsed.eyeBreak2020, fallback.eyeBreak2020),
    hourlyChime: flag(parsed.hourlyChime, fallback.hourlyChime),
    petName: name || DEFAULT_PET_NAME,
    starsCaught: Math.max(0, finiteOr(parsed.starsCaught, 0)),
    todos: Array.isArray(parsed.todos)
      ? parsed.todos
          .slice(0, MAX_TODOS)
          .map(readTodo)
          .filter((todo): todo is TodoItem => todo !== null)
      : [],
  };
}

export const WELLNESS = jsonSetting<WellnessState | null>("pelko_wellness_v1", null, readWellness);

/** Water, eye breaks, the hourly chime, the pet's name, caught stars and the day's to-dos. */
export class WellnessManager extends Feature {
  private state: WellnessState = defaultWellness();

  constructor(readonly settings: SettingsStore) {
    super();
  }

  override start(): void {
    this.state = this.settings.get(WELLNESS) ?? defaultWellness();
    this.rollOverDay();
  }

  /** The water count belongs to one day; the first use after midnight starts the next at 0. */
  private rollOverDay(): void {
    const today = todayKey();
    if (this.state.dateKey === today) return;
    this.state.dateKey = today;
    this.state.waterGlasses = 0;
    this.save();
  }

  getState(): WellnessState {
    this.rollOverDay();
    return { ...this.state, todos: this.state.todos.map((todo) => ({ ...todo })) };
  }

  /** One glass more, up to 25 a day; the XP comes with every glass. */
  drinkWater(): WaterResult {
    this.rollOverDay();
    this.state.waterGlasses = Math.min(MAX_GLASSES, this.state.waterGlasses + 1);
    this.save();
    return { glasses: this.state.waterGlasses, goal: this.state.waterGoal, xpAwarded: WATER_XP };
  }

  setWaterInterval(minutes: number): void {
    this.state.waterIntervalMin = Math.min(180, Math.max(0, Math.round(finiteOr(minutes, 0))));
    this.save();
  }

  setEyeBreak2020(on: boolean): void {
    this.state.eyeBreak2020 = on;
    this.save();
  }

  setHourlyChime(on: boolean): void {
    this.state.hourlyChime = on;
    this.save();
  }

  /** Trimmed and cut to 18 characters; an empty name gives the default. Answers the name stored. */
  setPetName(name: string): string {
    this.state.petName = name.trim().slice(0, MAX_NAME) || DEFAULT_PET_NAME;
    this.save();
    return this.state.petName;
  }

  getPetName(): string {
    return this.state.petName || DEFAULT_PET_NAME;
  }

  recordStarCaught(): number {
    this.state.starsCaught += 1;
    this.save();
    return this.state.starsCaught;
  }

  /** A new task at the top; the oldest falls off beyond ten. Null for an empty text. */
  addTodo(text: string): TodoItem | null {
    const content = text.trim().slice(0, MAX_TODO_TEXT);
    if (content === "") return null;
    const now = Date.now();
    const todo: TodoItem = {
      id: randomId("todo_", now),
      text: content,
      done: false,
      createdAt: now,
    };
    this.state.todos = [todo, ...this.state.todos].slice(0, MAX_TODOS);
    this.save();
    return { ...todo };
  }

  /** Flips a task; completing it (again) is worth 10 XP, reopening nothing. Null for an unknown id. */
  toggleTodo(id: string): TodoToggle | null {
    const todo = this.state.todos.find((item) => item.id === id);
    if (!todo) return null;
    todo.done = !todo.done;
    this.save();
    return { done: todo.done, xpAwarded: todo.done ? TODO_XP : 0 };
  }

  removeTodo(id: string): void {
    this.state.todos = this.state.todos.filter((item) => item.id !== id);
    this.save();
  }

  private save(): void {
    this.settings.set(WELLNESS, this.state);
  }
}
