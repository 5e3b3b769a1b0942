// One system status snapshot, measured against the previous one.
#include "hardware/system_status.hpp"

#include <algorithm>
#include <cmath>

#include "hardware/battery.hpp"
#include "hardware/cpu_times.hpp"
#include "hardware/memory.hpp"
#include "hardware/network_totals.hpp"

namespace pelko::hardware {
namespace {

// Fills a snapshot from five independent readers, each giving up on its own when its source fails.
// Processor load and network rates come from counters that keep growing: the two measuring
// functions compare them with the sample held in the baselines, then store the new sample for the
// next call. A first snapshot has nothing to compare with and reports 0 for both.
constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;
constexpr double kMinRateInterval = 0.1;  // seconds

// Counters can drop, for instance when an interface disappears, and a plain unsigned subtraction
// would then wrap to a huge number.
std::uint64_t less_or_zero(std::uint64_t now, std::uint64_t before) {
  return now > before ? now - before : 0;
}

// Halves round away from zero, so 12.5 % reads 13.
std::uint8_t rounded_percent(double share) {
  // The clamp does not catch NaN, and converting NaN to an integer is undefined.
  if (!std::isfinite(share)) return 0;
  return static_cast<std::uint8_t>(std::clamp(std::round(share * 100.0), 0.0, 100.0));
}

void read_power(const SystemAccess& access, SystemStatus& status) {
  auto supplies = platform::sysfs::read_power_supplies(access.sys());
  if (!supplies) return;
  auto battery = battery_from(*supplies);
  if (!battery) return;
  status.battery_percent = battery->percent;
  status.is_charging = battery->charging;
  status.has_battery = true;
}

void measure_cpu(const SystemAccess& access, StatusBaselines& baselines, SystemStatus& status) {
  auto times = read_cpu_times(access.proc());
  if (!times) return;
  auto previous = baselines.prev_cpu.lock();
  if (!previous) return;
  if (auto& before = **previous) {
    // The idle time is contained in the kernel time, so it is not added to the total. With kernel
    // up by 80, user by 20 and idle by 60, the total is 100, busy is 40 and the load reads 40 %.
    const auto total =
        less_or_zero(times->kernel, before->kernel) + less_or_zero(times->user, before->user);
    // Two snapshots within one clock tick show no progress; the load then stays 0 instead of
    // dividing by zero.
    if (total != 0) {
      const auto busy = less_or_zero(total, less_or_zero(times->idle, before->idle));
      status.cpu_percent = rounded_percent(static_cast<double>(busy) / static_cast<double>(total));
    }
  }
  **previous = PrevCpuSample{times->idle, times->kernel, times->user};
}

void read_memory_load(const SystemAccess& access, SystemStatus& status) {
  auto memory = read_memory(access.proc());
  if (!memory) return;
  const auto used = less_or_zero(memory->total_bytes, memory->available_bytes);
  status.ram_percent =
      rounded_percent(static_cast<double>(used) / static_cast<double>(memory->total_bytes));
  // Shifting by 20 divides by 1048576 and drops the remainder.
  status.ram_free_mb = memory->available_bytes >> 20;
  status.ram_total_mb = memory->total_bytes >> 20;
}

void read_system_drive(const SystemAccess& access, SystemStatus& status) {
  auto space = access.disk_space("/");
  if (!space) return;
  status.disk_free_gb = static_cast<double>(space->free_bytes) / kGiB;
  status.disk_total_gb = static_cast<double>(space->total_bytes) / kGiB;
}

// Counts in units of 1024 bytes: 512000 bytes in 2 seconds give 250.
double rate_kbps(std::uint64_t now, std::uint64_t before, double seconds) {
  return static_cast<double>(less_or_zero(now, before)) / 1024.0 / seconds;
}

void measure_network(const SystemAccess& access, StatusBaselines& baselines, SystemStatus& status) {
  auto rows = read_interface_rows(access.proc(), access.sys());
  if (!rows) {
    status.network_connected = true;
    // The old sample stays in place, so the next good reading averages over the longer span.
    return;
  }
  const auto totals = sum_interfaces(*rows);
  status.network_connected = totals.connected;
  // The time is taken next to the counters and before the lock, so waiting for another caller does
  // not stretch the interval.
  const auto taken = access.now();
  auto previous = baselines.prev_net.lock();
  if (!previous) return;
  if (auto& before = **previous) {
    const double seconds = std::chrono::duration<double>(taken - before->taken).count();
    // Over a very short interval a small burst would look like a huge rate, so the rates stay 0;
    // the new sample is stored all the same.
    if (seconds > kMinRateInterval) {
      status.network_down_kbps = rate_kbps(totals.received_bytes, before->received, seconds);
      status.network_up_kbps = rate_kbps(totals.sent_bytes, before->sent, seconds);
    }
  }
  **previous = PrevNetSample{totals.received_bytes, totals.sent_bytes, taken};
}

}  // namespace

void to_json(Json& json, const SystemStatus& status) {
  json = Json::object();
  // A missing battery reading is written as null, so the key is present either way.
  json["battery_percent"] = status.battery_percent ? Json(*status.battery_percent) : Json(nullptr);
  json["is_charging"] = status.is_charging ? Json(*status.is_charging) : Json(nullptr);
  json["has_battery"] = status.has_battery;
  json["cpu_percent"] = status.cpu_percent;
  json["ram_percent"] = status.ram_percent;
  json["ram_free_mb"] = status.ram_free_mb;
  json["ram_total_mb"] = status.ram_total_mb;
  json["disk_free_gb"] = status.disk_free_gb;
  json["disk_total_gb"] = status.disk_total_gb;
  json["network_connected"] = status.network_connected;
  json["network_down_kbps"] = status.network_down_kbps;
  json["network_up_kbps"] = status.network_up_kbps;
}

StatusBaselines& process_baselines() {
  static StatusBaselines baselines;  // PREV_CPU and PREV_NET
  return baselines;
}

SystemStatus get_system_status(const SystemAccess& access, StatusBaselines& baselines) {
  SystemStatus status;
  read_power(access, status);
  measure_cpu(access, baselines, status);
  read_memory_load(access, status);
  read_system_drive(access, status);
  measure_network(access, baselines, status);
  return status;
}

}  // namespace pelko::hardware
