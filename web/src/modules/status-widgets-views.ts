// The status widgets' texts and markup.
import type { SystemStatus } from "../bridge/records";

// Markup of the status widgets' three views. Every value drawn is a number
// or a flag of the reading, formatted here; no outside text reaches markup.

export const STATUS_WIDGET_IDS = ["clock", "battery", "system_load", "disk", "network"] as const;
export type StatusWidgetId = (typeof STATUS_WIDGET_IDS)[number];

export const WIDGET_NAMES: Readonly<Record<StatusWidgetId, string>> = {
  clock: "Clock",
  battery: "Battery",
  system_load: "CPU & RAM",
  disk: "Disk C:",
  network: "Network",
};

/** Whole numbers as they are, others with one decimal. */
function num(value: number | null | undefined): string {
  if (value === null || value === undefined || !Number.isFinite(value)) return "–";
  return Number.isInteger(value) ? String(value) : value.toFixed(1);
}

/** A throughput in KB/s, or MB/s from 1000 KB/s on. */
export function formatRate(kbps: number): string {
  return kbps >= 1000 ? `${(kbps / 1000).toFixed(1)} MB/s` : `${Math.round(kbps)} KB/s`;
}

function batteryText(status: SystemStatus): string {
  if (!status.has_battery) return "On mains power";
  return `${num(status.battery_percent)}%${status.is_charging ? " charging" : ""}`;
}

function networkText(status: SystemStatus): string {
  if (!status.network_connected) return "Offline";
  return `↓ ${formatRate(status.network_down_kbps)} ↑ ${formatRate(status.network_up_kbps)}`;
}

/** The compact line of one widget. */
export function compactText(id: StatusWidgetId, status: SystemStatus, now: Date): string {
  switch (id) {
    case "clock":
      return `${String(now.getHours()).padStart(2, "0")}:${String(now.getMinutes()).padStart(2, "0")}`;
    case "battery":
      return `Battery ${batteryText(status)}`;
    case "system_load":
      return `CPU ${num(status.cpu_percent)}% · RAM ${num(status.ram_percent)}%`;
    case "disk":
      return `C: ${num(status.disk_free_gb)} GB free`;
    case "network":
      return networkText(status);
  }
}

const CHART_WIDTH = 120;
const CHART_HEIGHT = 28;

/** The points of a 0..100 line chart of `values`, oldest at the left. */
export function chartPoints(values: readonly number[]): string {
  if (values.length === 0) return "";
  const step = values.length > 1 ? CHART_WIDTH / (values.length - 1) : 0;
  return values
    .map((value, i) => {
      const clamped = Math.min(100, Math.max(0, Number.isFinite(value) ? value : 0));
      const y = CHART_HEIGHT - (clamped / 100) * CHART_HEIGHT;
      return `${(i * step).toFixed(1)},${y.toFixed(1)}`;
    })
    .join(" ");
}

function row(label: string, value: string): string {
  return `<div class="status-card-row"><span class="status-card-label">${label}</span><span class="status-card-value">${value}</span></div>`;
}

/** The expanded "System Status" card. */
export function expandedMarkup(
  status: SystemStatus,
  cpuHistory: readonly number[],
  pin: { current: StatusWidgetId; pinned: boolean },
): string {
  const usedGb = status.disk_total_gb - status.disk_free_gb;
  const pinLabel = pin.pinned ? "Unpin" : `Pin ${WIDGET_NAMES[pin.current]}`;
  return `<div class="status-card">
  <div class="status-card-head">
    <span class="status-card-title">System Status</span>
    <button type="button" class="status-card-btn" data-status-action="pin" aria-pressed="${pin.pinned}">${pinLabel}</button>
  </div>
  ${row("CPU", `${num(status.cpu_percent)}%`)}
  <svg class="status-card-chart" width="${CHART_WIDTH}" height="${CHART_HEIGHT}" viewBox="0 0 ${CHART_WIDTH} ${CHART_HEIGHT}" aria-hidden="true"><polyline points="${chartPoints(cpuHistory)}" fill="none" stroke="#38BDF8" stroke-width="1.5" stroke-linejoin="round"/></svg>
  ${row("RAM", `${num(status.ram_percent)}% · ${num(status.ram_free_mb)} MB free of ${num(status.ram_total_mb)} MB`)}
  <button type="button" class="status-card-btn" data-status-action="purge">Free up memory</button>
  ${row("Battery", batteryText(status))}
  ${row("Disk C:", `${num(status.disk_free_gb)} GB free · ${num(usedGb)} of ${num(status.disk_total_gb)} GB used`)}
  ${row("Network", networkText(status))}
</div>`;
}

/** The settings list: one switch per widget, in the fixed order. */
export function settingsMarkup(enabled: ReadonlySet<StatusWidgetId>): string {
  const rows = STATUS_WIDGET_IDS.map(
    (id) =>
      `<label class="status-setting"><input type="checkbox" data-status-widget="${id}"${enabled.has(id) ? " checked" : ""}><span>${WIDGET_NAMES[id]}</span></label>`,
  ).join("");
  return `<div class="status-settings"><div class="status-settings-title">Status widgets</div>${rows}</div>`;
}
