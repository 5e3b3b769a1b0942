// Records that cross between the page and the native back end. Field names
// are the JSON keys exactly as the back end writes them (snake_case), and an
// absent value arrives as null, never as a missing key.

/** A click-through region of the window, in logical pixels from its top-left corner. */
export interface HitRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** The work area of the monitor under the cursor, in physical pixels. */
export interface ScreenWorkArea {
  x: number;
  y: number;
  width: number;
  height: number;
  scale_factor: number;
}

export interface MonitorInfo {
  name: string | null;
  x: number;
  y: number;
  width: number;
  height: number;
  scale_factor: number;
  is_primary: boolean;
}

export interface PowerStatus {
  is_battery: boolean;
  battery_percent: number;
  is_charging: boolean;
}

export interface MediaState {
  is_playing: boolean;
  title: string;
  artist: string;
  album: string;
  /** "data:image/jpeg;base64,…" or null. */
  thumbnail_base64: string | null;
  position_ms: number;
  duration_ms: number;
  has_session: boolean;
}

export interface VolumeState {
  percent: number;
  muted: boolean;
}

/** Mono sound for the host to play: base64 of signed 16-bit little-endian samples. */
export interface PcmClip {
  rate: number;
  samples: string;
}

export interface NotificationAction {
  id: string;
  label: string;
  primary: boolean | null;
}

export type NotificationPriority = "normal" | "urgent";

export interface AppNotification {
  id: string;
  title: string;
  text: string;
  app_name: string | null;
  /** "data:image/bmp;base64,…" or null. */
  app_icon: string | null;
  aumid: string | null;
  target: string | null;
  priority: NotificationPriority;
  actions: NotificationAction[] | null;
  /** Unix seconds for captured notifications, Unix milliseconds for reminders. */
  timestamp: number;
}

/** A window the free pet may stand on; its visible frame in physical pixels. */
export interface WalkableWindow {
  hwnd: number;
  title: string;
  process_name: string;
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface ActiveWindowInfo {
  title: string;
  process_name: string;
  is_blocked: boolean;
}

export interface SystemStatus {
  battery_percent: number | null;
  is_charging: boolean | null;
  has_battery: boolean;
  cpu_percent: number;
  ram_percent: number;
  ram_free_mb: number;
  ram_total_mb: number;
  disk_free_gb: number;
  disk_total_gb: number;
  network_connected: boolean;
  network_down_kbps: number;
  network_up_kbps: number;
}

export interface LockKeyPayload {
  key: "CAPS" | "NUM";
  enabled: boolean;
}

export interface BrightnessPayload {
  percent: number;
}

export interface DeviceEventPayload {
  kind: "connected" | "disconnected";
  name: string;
  category: "audio" | "usb";
}

export type ReminderStatus = "pending" | "triggered";

export interface ReminderEntry {
  id: number;
  text: string;
  /** Unix seconds. */
  due_time: number;
  status: ReminderStatus;
  /** Unix milliseconds. */
  created_at: number;
}

export type AppMode = "island" | "free";

export type TrayAction = "start-pomodoro" | "stop-timer" | "toggle-quiet";

export type HotkeyAction =
  | "toggle-mode"
  | "open-settings"
  | "toggle-hub"
  | "quick-note"
  | "clipboard-history"
  | "color-picker"
  | "toggle-debug";
