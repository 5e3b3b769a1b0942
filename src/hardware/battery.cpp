#include "hardware/battery.hpp"

#include <algorithm>
#include <cmath>

namespace pelko::hardware {
namespace {

using platform::sysfs::PowerSupply;
using Reading = std::optional<long> PowerSupply::*;

// Sum of now over sum of full, when every battery reports both.
std::optional<double> summed_share(const std::vector<const PowerSupply*>& batteries, Reading now,
                                   Reading full) {
  double now_sum = 0;
  double full_sum = 0;
  for (const auto* battery : batteries) {
    if (!(battery->*now) || !(battery->*full) || *(battery->*full) <= 0) return std::nullopt;
    now_sum += static_cast<double>(std::max(0L, *(battery->*now)));
    full_sum += static_cast<double>(*(battery->*full));
  }
  return now_sum / full_sum * 100.0;
}

std::optional<double> mean_capacity(const std::vector<const PowerSupply*>& batteries) {
  double sum = 0;
  int count = 0;
  for (const auto* battery : batteries) {
    if (!battery->capacity) continue;
    sum += static_cast<double>(*battery->capacity);
    ++count;
  }
  if (count == 0) return std::nullopt;
  return sum / count;
}

}  // namespace

std::optional<BatteryReading> battery_from(const std::vector<PowerSupply>& supplies) {
  std::vector<const PowerSupply*> batteries;
  bool adapter_online = false;
  bool battery_on_mains = false;
  for (const auto& supply : supplies) {
    if (platform::sysfs::is_adapter(supply)) {
      adapter_online = adapter_online || supply.online.value_or(false);
    } else if (platform::sysfs::is_system_battery(supply)) {
      batteries.push_back(&supply);
      battery_on_mains = battery_on_mains || supply.status == "Charging" ||
                         supply.status == "Full" || supply.status == "Not charging";
    }
  }
  if (batteries.empty()) return std::nullopt;

  auto share = summed_share(batteries, &PowerSupply::energy_now, &PowerSupply::energy_full);
  if (!share) share = summed_share(batteries, &PowerSupply::charge_now, &PowerSupply::charge_full);
  if (!share) share = mean_capacity(batteries);
  if (!share) return std::nullopt;
  return BatteryReading{
      .percent = static_cast<std::uint8_t>(std::clamp(std::round(*share), 0.0, 100.0)),
      .charging = adapter_online || battery_on_mains,
  };
}

}  // namespace pelko::hardware
