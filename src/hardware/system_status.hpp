#pragma once
// One snapshot of battery, processor load, memory, system drive and network
// traffic. Load and traffic are measured since the previous snapshot, whoever
// took it.
#include <chrono>
#include <cstdint>
#include <optional>

#include "core/json.hpp"
#include "core/poison_mutex.hpp"
#include "hardware/system_access.hpp"

namespace pelko::hardware {

struct SystemStatus {
  std::optional<std::uint8_t> battery_percent;
  std::optional<bool> is_charging;
  bool has_battery = false;
  std::uint8_t cpu_percent = 0;
  std::uint8_t ram_percent = 0;
  std::uint64_t ram_free_mb = 0;
  std::uint64_t ram_total_mb = 0;
  double disk_free_gb = 0.0;
  double disk_total_gb = 0.0;
  bool network_connected = false;
  double network_down_kbps = 0.0;
  double network_up_kbps = 0.0;
};

void to_json(Json& json, const SystemStatus& status);

struct PrevCpuSample {
  std::uint64_t idle = 0;
  std::uint64_t kernel = 0;
  std::uint64_t user = 0;
};

struct PrevNetSample {
  std::uint64_t received = 0;
  std::uint64_t sent = 0;
  std::chrono::steady_clock::time_point taken;
};

// The previous samples; locked one after the other, never together.
struct StatusBaselines {
  PoisonMutex<std::optional<PrevCpuSample>> prev_cpu;
  PoisonMutex<std::optional<PrevNetSample>> prev_net;
};

// The process's own baselines, shared by every caller.
StatusBaselines& process_baselines();

// Never fails: a reading that cannot be taken leaves only its own fields at
// their fallback values (a network table that cannot be read counts as
// connected).
SystemStatus get_system_status(const SystemAccess& access = {},
                               StatusBaselines& baselines = process_baselines());

}  // namespace pelko::hardware
