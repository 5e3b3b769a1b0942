// The page's road to the native program: one method per command the page sends,
// each typed from the declared contract, and the listening to its events.
import { listenDom, type Disposer } from "../lifecycle/disposables";
import type {
  BackendEventName,
  BackendEvents,
  CommandArgs,
  CommandName,
  CommandResult,
} from "./contract";
import { hasNativeHost, requireHost } from "./host";
import type {
  ActiveWindowInfo,
  AppMode,
  HitRect,
  MediaState,
  MonitorInfo,
  PcmClip,
  PowerStatus,
  ReminderEntry,
  ScreenWorkArea,
  SystemStatus,
  VolumeState,
  WalkableWindow,
} from "./records";

/** A command's arguments: optional for a command that takes none. */
type ArgsOf<K extends CommandName> =
  Record<string, never> extends CommandArgs<K> ? [args?: CommandArgs<K>] : [args: CommandArgs<K>];

/**
 * Without the native host, back-end events travel as window events of this
 * prefix plus the event name, so a broadcast in a plain browser still reaches
 * the page's own listeners.
 */
export const FALLBACK_EVENT_PREFIX = "pelko-event:";

/**
 * The page's road to the native back end: one method per command the page
 * uses. Each turns a failed call (including the absence of the host) into a
 * neutral answer, so the page keeps working; only `focusAppWindow` passes the
 * failure on.
 */
export class AppBridge {
  /** Noted once: whether the page runs inside the native host. */
  readonly isNativeHost: boolean;

  constructor(private readonly win: Window = window) {
    this.isNativeHost = hasNativeHost(win);
  }

  /**
   * Calls a command; rejects when it fails or the host is absent. The answer
   * is taken to be the declared result, unchecked.
   */
  private async call<K extends CommandName>(cmd: K, ...args: ArgsOf<K>): Promise<CommandResult<K>> {
    return (await requireHost(this.win).core.invoke(cmd, args[0] ?? {})) as CommandResult<K>;
  }

  /** Calls a command and answers `fallback` when it fails. */
  private async callOr<K extends CommandName, F>(
    cmd: K,
    args: ArgsOf<K>[0],
    fallback: F,
  ): Promise<CommandResult<K> | F> {
    try {
      return await this.call<K>(cmd, ...([args] as ArgsOf<K>));
    } catch {
      return fallback;
    }
  }

  /** Calls a command that answers nothing: true when it succeeded. */
  private async succeeded<K extends CommandName>(cmd: K, ...args: ArgsOf<K>): Promise<boolean> {
    try {
      await this.call(cmd, ...args);
      return true;
    } catch {
      return false;
    }
  }

  private dispatchWindowEvent(name: string, detail?: unknown): void {
    this.win.dispatchEvent(new CustomEvent(name, { detail }));
  }

  async invoke<K extends CommandName>(
    command: K,
    ...args: ArgsOf<K>
  ): Promise<CommandResult<K> | null> {
    try {
      return await this.call(command, ...args);
    } catch (error) {
      console.warn(`[AppBridge] invoke ${command} error:`, error);
      return null;
    }
  }

  async setHitRegions(windowLabel: string, regions: HitRect[]): Promise<void> {
    await this.succeeded("set_hit_regions", { windowLabel, regions });
  }

  async setAppMode(mode: AppMode): Promise<void> {
    if (!(await this.succeeded("set_app_mode", { mode }))) {
      this.dispatchWindowEvent("pelko-mode-changed", mode);
    }
  }

  async getWorkArea(): Promise<ScreenWorkArea> {
    try {
      return await this.call("get_work_area");
    } catch {
      return {
        x: 0,
        y: 0,
        width: this.win.innerWidth,
        height: this.win.innerHeight,
        scale_factor: this.win.devicePixelRatio || 1,
      };
    }
  }

  /**
   * Listens to a back-end event; the handler gets the payload only. Answers
   * at once with the function that stops listening, although the host's
   * registration completes later: stopping before it completes unlistens as
   * soon as it does, and no event reaches the handler after the stop.
   */
  listenToEvent<K extends BackendEventName>(
    name: K,
    handler: (payload: BackendEvents[K]) => void,
  ): Disposer {
    let stopped = false;
    let unlisten: Disposer | null = null;
    const deliver = (payload: unknown) => {
      if (!stopped) handler(payload as BackendEvents[K]);
    };
    const listenOnWindow = () => {
      const type = FALLBACK_EVENT_PREFIX + name;
      unlisten = listenDom(this.win, type, (e) => deliver((e as CustomEvent).detail));
    };

    const host = this.win.__PELKO__;
    if (!host) {
      listenOnWindow();
    } else {
      let registration: Promise<Disposer>;
      try {
        registration = Promise.resolve(host.event.listen(name, (e) => deliver(e.payload)));
      } catch (error) {
        registration = Promise.reject(error);
      }
      registration.then(
        (stop) => {
          if (stopped) stop();
          else unlisten = stop;
        },
        // A failed registration falls back to window events, silently.
        () => {
          if (!stopped) listenOnWindow();
        },
      );
    }
    return () => {
      if (stopped) return;
      stopped = true;
      unlisten?.();
      unlisten = null;
    };
  }

  async broadcastEvent(name: string, payload?: unknown): Promise<void> {
    try {
      await requireHost(this.win).event.emit(name, payload);
    } catch {
      this.dispatchWindowEvent(FALLBACK_EVENT_PREFIX + name, payload);
    }
  }

  getActiveWindowInfo(): Promise<ActiveWindowInfo | null> {
    return this.callOr("get_active_window", undefined, null);
  }

  async openRegionCapture(): Promise<void> {
    if (!(await this.succeeded("open_region_capture"))) {
      this.dispatchWindowEvent("open-mock-region-capture");
    }
  }

  /**
   * The window takes the keyboard. releaseOnEscape: the page closes what it
   * types in on Escape, so the host gives the keyboard back as that key is
   * pressed, without waiting for the page to say so.
   */
  async focusMainWindow({ releaseOnEscape = false } = {}): Promise<void> {
    await this.succeeded("focus_main_window", { releaseOnEscape });
  }

  /** While on, the host withdraws the window whenever a full-screen application is in front. */
  async setFullscreenAutoHide(enabled: boolean): Promise<void> {
    await this.succeeded("set_fullscreen_autohide", { enabled });
  }

  /** The page no longer needs typing: the keyboard goes back to the window that had it. */
  async releaseMainWindowFocus(): Promise<void> {
    await this.succeeded("release_main_window_focus");
  }

  mediaGetState(): Promise<MediaState | null> {
    return this.callOr("media_get_state", undefined, null);
  }

  mediaTogglePlayPause(): Promise<boolean> {
    return this.flag("media_toggle_play_pause");
  }

  mediaNext(): Promise<boolean> {
    return this.flag("media_next");
  }

  mediaPrevious(): Promise<boolean> {
    return this.flag("media_previous");
  }

  /** The caller gets the rejection text when no window could be focused or started. */
  async focusAppWindow(appName: string): Promise<void> {
    await this.call("focus_app_window", { appName });
  }

  getWalkableWindows(): Promise<WalkableWindow[]> {
    return this.list("get_walkable_windows");
  }

  async setWindowIgnoreList(list: string[]): Promise<void> {
    await this.succeeded("set_window_ignore_list", { list });
  }

  getAutostart(): Promise<boolean> {
    return this.flag("get_autostart");
  }

  setAutostart(enable: boolean): Promise<boolean> {
    return this.flag("set_autostart", { enable });
  }

  async readClipboardText(): Promise<string> {
    try {
      return await this.call("tools_read_clipboard");
    } catch {
      try {
        return await this.win.navigator.clipboard.readText();
      } catch {
        return "";
      }
    }
  }

  isStorePackage(): Promise<boolean> {
    return this.flag("is_store_package");
  }

  purgeMemory(): Promise<boolean> {
    return this.flag("purge_memory");
  }

  getPowerStatus(): Promise<PowerStatus> {
    return this.callOr("get_power_status", undefined, {
      is_battery: false,
      battery_percent: 100,
      is_charging: true,
    });
  }

  getAvailableMonitors(): Promise<MonitorInfo[]> {
    return this.list("get_available_monitors");
  }

  getSystemVolume(): Promise<VolumeState | null> {
    return this.callOr("get_system_volume", undefined, null);
  }

  setSystemVolume(percent: number, muted?: boolean | null): Promise<VolumeState | null> {
    return this.callOr("set_system_volume", { percent, muted: muted ?? null }, null);
  }

  /** Plays `samples` (see PcmClip) once; true once it has begun playing. */
  playSound(clip: PcmClip): Promise<boolean> {
    return this.succeeded("play_sound", clip);
  }

  /** Replaces any loop playing with this one, at a volume of 0..1. */
  startSoundLoop(clip: PcmClip, volume: number): Promise<boolean> {
    return this.succeeded("start_sound_loop", { ...clip, volume });
  }

  setSoundLoopVolume(volume: number): Promise<boolean> {
    return this.succeeded("set_sound_loop_volume", { volume });
  }

  stopSoundLoop(): Promise<boolean> {
    return this.succeeded("stop_sound_loop");
  }

  openShelfFile(path: string): Promise<boolean> {
    return this.succeeded("open_shelf_file", { path });
  }

  revealShelfFile(path: string): Promise<boolean> {
    return this.succeeded("reveal_shelf_file", { path });
  }

  getCursorPos(): Promise<[number, number] | null> {
    return this.callOr("get_cursor_pos", undefined, null);
  }

  pickCursorColor(): Promise<string | null> {
    return this.callOr("pick_cursor_color", undefined, null);
  }

  async setTypingPulseEnabled(enabled: boolean): Promise<void> {
    await this.succeeded("set_typing_pulse_enabled", { enabled });
  }

  moveToMonitor(monitorIndex: number): Promise<boolean> {
    return this.succeeded("move_to_monitor", { monitorIndex });
  }

  getSystemStatusInfo(): Promise<SystemStatus | null> {
    return this.callOr("get_system_status_info", undefined, null);
  }

  /** `dueAt` in Unix seconds. */
  createReminder(text: string, dueAt: number): Promise<ReminderEntry | null> {
    return this.callOr("db_create_reminder", { text, dueAt }, null);
  }

  listReminders(): Promise<ReminderEntry[]> {
    return this.list("db_list_reminders");
  }

  async deleteReminder(id: number): Promise<void> {
    await this.succeeded("db_delete_reminder", { id });
  }

  /** A command answering a flag; anything but true reads as false. */
  private async flag<K extends CommandName>(cmd: K, ...args: ArgsOf<K>): Promise<boolean> {
    return (await this.callOr(cmd, args[0], false)) === true;
  }

  /** A command answering a list; anything that is not a list reads as empty. */
  private async list<K extends CommandName>(cmd: K): Promise<CommandResult<K> | []> {
    const result: unknown = await this.callOr(cmd, undefined, []);
    return Array.isArray(result) ? (result as CommandResult<K>) : [];
  }
}
