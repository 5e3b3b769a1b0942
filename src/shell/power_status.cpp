/*
 * Reduces the power supplies listed under sysfs to one read-out for the page. get_power_status
 * reads the list and power_status_from folds it in one pass: adapters and discharging batteries
 * settle the line state, system batteries the charge. Other supplies are ignored.
 */
#include "shell/power_status.hpp"

#include <algorithm>

namespace pelko::shell {

using platform::sysfs::is_adapter;
using platform::sysfs::is_system_battery;
using platform::sysfs::PowerSupply;

PowerStatus power_status_from(const Expected<std::vector<PowerSupply>>& supplies) {
  if (!supplies)
    return PowerStatus{.is_battery = false, .battery_percent = 100, .is_charging = true};

  bool any_battery = false;
  bool any_adapter = false;
  bool adapter_online = false;
  bool discharging = false;
  bool charging = false;
  long capacity_sum = 0;
  int capacity_count = 0;
  for (const auto& supply : *supplies) {
    if (is_adapter(supply)) {
      any_adapter = true;
      adapter_online = adapter_online || supply.online.value_or(false);
    } else if (is_system_battery(supply)) {
      any_battery = true;
      charging = charging || supply.status == "Charging";
      discharging = discharging || supply.status == "Discharging";
      if (supply.capacity) {
        // Clamped before summing, so an odd reading cannot skew the mean: 105 and 50 count as 100
        // and 50.
        capacity_sum += std::clamp(*supply.capacity, 0L, 100L);
        ++capacity_count;
      }
    }
  }

  PowerStatus status;
  // Without any adapter entry the line state is unknown unless a battery says
  // it is discharging; an unknown line state does not count as battery power.
  status.is_battery = any_battery && !adapter_online && (any_adapter || discharging);
  status.is_charging = charging;
  // A plain mean over the batteries that report a charge, rounded down: 80 and 45 give 125 / 2 =
  // 62.
  status.battery_percent =
      capacity_count == 0 ? 100 : static_cast<std::uint8_t>(capacity_sum / capacity_count);
  return status;
}

PowerStatus get_power_status(const std::filesystem::path& sysfs_root) {
  return power_status_from(platform::sysfs::read_power_supplies(sysfs_root));
}

}  // namespace pelko::shell
