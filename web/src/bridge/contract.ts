// The contract between the page and the native program, declared once: every
// command (its argument record and its result) and every event (its payload).
//
// How both sides are held to it:
// - The page: the bridge's calls and event listeners are typed from these
//   declarations (tsc), and a page test sends every bridge method to a fake
//   host and reads the page's listeners, expecting exactly the commands and
//   events declared here as used by the page.
// - The program: a native test compares the rows of the real command table
//   with `COMMANDS`, and the event names its sources emit with `EVENTS`, in
//   both directions. It reads this file as text, so each block below keeps
//   one entry per key with the key at the start of its line (as the formatter
//   writes it); the page test checks that this reading sees every entry.
// A command the page never sends, or an event it never listens to, stays
// declared with the reason (`notSentByPage`, `notListenedByPage`); the page
// test keeps those marks true.
import type {
  ActiveWindowInfo,
  AppMode,
  AppNotification,
  BrightnessPayload,
  DeviceEventPayload,
  HitRect,
  HotkeyAction,
  LockKeyPayload,
  MediaState,
  MonitorInfo,
  PcmClip,
  PowerStatus,
  ReminderEntry,
  ScreenWorkArea,
  SystemStatus,
  TrayAction,
  VolumeState,
  WalkableWindow,
} from "./records";

/** A command's argument record and result. The two type fields are never set. */
export interface CommandDeclaration<Args extends object, Result> {
  /** Why no page code sends this command, when none does. */
  readonly notSentByPage?: string;
  readonly argsType?: Args;
  readonly resultType?: Result;
}

/** An event's payload. The type field is never set. */
export interface EventDeclaration<Payload> {
  /** Why nothing in the page listens to this event, when nothing does. */
  readonly notListenedByPage?: string;
  readonly payloadType?: Payload;
}

type NoArgs = Record<string, never>;

function command<Args extends object, Result>(
  notSentByPage?: string,
): CommandDeclaration<Args, Result> {
  return notSentByPage === undefined ? {} : { notSentByPage };
}

function event<Payload>(notListenedByPage?: string): EventDeclaration<Payload> {
  return notListenedByPage === undefined ? {} : { notListenedByPage };
}

/** The commands the program serves: one row each in its command table. */
export const COMMANDS = {
  get_work_area: command<NoArgs, ScreenWorkArea>(),
  get_available_monitors: command<NoArgs, MonitorInfo[]>(),
  move_to_monitor: command<{ monitorIndex: number }, null>(),
  get_cursor_pos: command<NoArgs, [number, number]>(),
  focus_main_window: command<{ releaseOnEscape?: boolean }, null>(),
  set_fullscreen_autohide: command<{ enabled: boolean }, null>(),
  release_main_window_focus: command<NoArgs, null>(),
  set_hit_regions: command<{ windowLabel: string; regions: HitRect[] }, null>(),
  tools_read_clipboard: command<NoArgs, string>(),
  set_app_mode: command<{ mode: AppMode }, null>(),
  emit_bus_event: command<{ event: string; payload: string }, null>(
    "the page broadcasts with the host's own emit instead",
  ),
  purge_memory: command<NoArgs, true>(),
  get_autostart: command<NoArgs, boolean>(),
  set_autostart: command<{ enable: boolean }, boolean>(),
  is_store_package: command<NoArgs, boolean>(),
  get_power_status: command<NoArgs, PowerStatus>(),
  open_shelf_file: command<{ path: string }, null>(),
  reveal_shelf_file: command<{ path: string }, null>(),
  focus_app_window: command<{ appName: string }, null>(),
  get_active_window: command<NoArgs, ActiveWindowInfo>(),
  get_system_volume: command<NoArgs, VolumeState>(),
  set_system_volume: command<{ percent: number; muted?: boolean | null }, VolumeState>(),
  play_sound: command<PcmClip, null>(),
  start_sound_loop: command<PcmClip & { volume: number }, null>(),
  set_sound_loop_volume: command<{ volume: number }, null>(),
  stop_sound_loop: command<NoArgs, null>(),
  pick_cursor_color: command<NoArgs, string>(),
  push_notification: command<{ notif: AppNotification }, null>(
    "only the program's reminder checker fills the in-app queue",
  ),
  pop_notification: command<NoArgs, AppNotification | null>(
    "nothing in the page reads the in-app queue",
  ),
  media_get_state: command<NoArgs, MediaState>(),
  media_toggle_play_pause: command<NoArgs, boolean>(),
  media_next: command<NoArgs, boolean>(),
  media_previous: command<NoArgs, boolean>(),
  get_walkable_windows: command<NoArgs, WalkableWindow[]>(),
  get_system_status_info: command<NoArgs, SystemStatus>(),
  set_window_ignore_list: command<{ list: string[] }, null>(),
  set_typing_pulse_enabled: command<{ enabled: boolean }, null>(),
  db_list_reminders: command<NoArgs, ReminderEntry[]>(),
  /** `dueAt` in Unix seconds. */
  db_create_reminder: command<{ text: string; dueAt: number }, ReminderEntry>(),
  db_delete_reminder: command<{ id: number }, null>(),
};

/**
 * Commands the page sends that the program does not serve: the call always
 * fails and the page takes its fallback.
 */
export const UNSERVED_COMMANDS = {
  /** The developer panel's region capture; its fallback opens the mock capture. */
  open_region_capture: command<NoArgs, null>(),
};

/** The events that the program's own code emits, by name. */
export const EVENTS = {
  /** The mode exactly as the page sent it with `set_app_mode`. */
  "mode-changed": event<string>(),
  "request-mode": event<string>(),
  "tray-action": event<TrayAction>(),
  "open-settings": event<null>(),
  "clipboard-copied": event<string>(),
  "notch-drag-enter": event<string[]>(),
  "notch-files-dropped": event<string[]>(),
  "notch-drag-leave": event<null>(),
  "media-state-changed": event<MediaState>(),
  "volume-changed": event<VolumeState>(),
  "lock-key-changed": event<LockKeyPayload>(),
  "brightness-changed": event<BrightnessPayload>(),
  "typing-pulse": event<null>(),
  "device-event": event<DeviceEventPayload>(),
  "fullscreen-changed": event<boolean>(),
  "walkable-windows-updated": event<WalkableWindow[]>(),
  /** The screen changed: the window covers its monitor again. */
  "screen-changed": event<null>(),
  "hotkey-triggered": event<HotkeyAction>(),
  /** The key combination that could not be registered. */
  "hotkey-conflict": event<string>("the page has no use for a failed hot-key registration"),
  "notification-received": event<AppNotification>(
    'the page shows reminders from "reminder:triggered" and other programs\' notifications from "system-notification-received"',
  ),
  "system-notification-received": event<AppNotification>(),
  "dev:log": event<string>("diagnostic lines; nothing in the page shows them"),
  "reminder:triggered": event<ReminderEntry>(),
};

/** Events the program emits only when asked to through `emit_bus_event`. */
export const RELAYED_EVENTS = {
  "pet-say": event<string>(),
};

type Commands = typeof COMMANDS & typeof UNSERVED_COMMANDS;
type Events = typeof EVENTS & typeof RELAYED_EVENTS;

export type CommandName = keyof Commands;
export type CommandArgs<K extends CommandName> =
  Commands[K] extends CommandDeclaration<infer Args, unknown> ? Args : never;
export type CommandResult<K extends CommandName> =
  Commands[K] extends CommandDeclaration<object, infer Result> ? Result : never;

/** Every event name the back end emits, with its payload. */
export type BackendEvents = {
  [K in keyof Events]: Events[K] extends EventDeclaration<infer Payload> ? Payload : never;
};
export type BackendEventName = keyof BackendEvents;
