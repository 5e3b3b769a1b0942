// Both battery views share one pass that sorts the supplies into the
// machine's batteries and its adapters; each then reads what it needs.
#include "hardware/battery.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace pelko::hardware {
namespace {

using platform::sysfs::PowerSupply;
using Reading = std::optional<long> PowerSupply::*;

struct Supplies {
  // These point into the vector given to sort_supplies, so that vector has to outlive this struct
  // and stay unchanged meanwhile.
  std::vector<const PowerSupply*> batteries;  // of the machine, in their slots
  bool any_adapter = false;
  bool adapter_online = false;

  // An exact, case-sensitive match; false when there are no batteries.
  bool any_battery_says(std::string_view status) const {
    return std::ranges::any_of(
        batteries, [&](const PowerSupply* battery) { return battery->status == status; });
  }
};

Supplies sort_supplies(const std::vector<PowerSupply>& supplies) {
  Supplies sorted;
  for (const auto& supply : supplies) {
    if (platform::sysfs::is_adapter(supply)) {
      sorted.any_adapter = true;
      // One online adapter is enough, and one that does not report its state counts as offline.
      sorted.adapter_online = sorted.adapter_online || supply.online.value_or(false);
    } else if (platform::sysfs::is_system_battery(supply)) {
      sorted.batteries.push_back(&supply);
    }
  }
  return sorted;
}

// Sum of now over sum of full, when every battery reports both.
std::optional<double> summed_share(const std::vector<const PowerSupply*>& batteries, Reading now,
                                   Reading full) {
  double now_sum = 0;
  double full_sum = 0;
  for (const auto* battery : batteries) {
    // A single battery without usable figures voids the whole sum, as a partial one would misstate
    // the total. Refusing a full value of zero or less also keeps the divisor above zero, provided
    // the list is not empty; battery_from checks that first.
    if (!(battery->*now) || !(battery->*full) || *(battery->*full) <= 0) return std::nullopt;
    now_sum += static_cast<double>(std::max(0L, *(battery->*now)));
    full_sum += static_cast<double>(*(battery->*full));
  }
  // Larger batteries weigh more: 30 of 50 and 10 of 30 give 40 / 80, so 50 %, where averaging the
  // two shares would give about 47 %.
  return now_sum / full_sum * 100.0;
}

std::optional<double> mean_capacity(const std::vector<const PowerSupply*>& batteries) {
  double sum = 0;
  int count = 0;
  for (const auto* battery : batteries) {
    // A battery without a capacity is left out of the divisor too: 80 and none reads 80, not 40.
    if (!battery->capacity) continue;
    sum += static_cast<double>(*battery->capacity);
    ++count;
  }
  if (count == 0) return std::nullopt;
  return sum / count;
}

}  // namespace

std::optional<BatteryReading> battery_from(const std::vector<PowerSupply>& supplies) {
  const Supplies sorted = sort_supplies(supplies);
  const auto& batteries = sorted.batteries;
  if (batteries.empty()) return std::nullopt;

  // Energy and charge are different units, so each attempt uses one kind for all batteries and
  // never mixes them in a sum.
  auto share = summed_share(batteries, &PowerSupply::energy_now, &PowerSupply::energy_full);
  if (!share) share = summed_share(batteries, &PowerSupply::charge_now, &PowerSupply::charge_full);
  if (!share) share = mean_capacity(batteries);
  if (!share) return std::nullopt;
  const bool on_mains = sorted.any_battery_says("Charging") || sorted.any_battery_says("Full") ||
                        sorted.any_battery_says("Not charging");
  return BatteryReading{
      .percent = static_cast<std::uint8_t>(std::clamp(std::round(*share), 0.0, 100.0)),
      .charging = sorted.adapter_online || on_mains,
  };
}

void to_json(Json& json, const PowerStatus& status) {
  json = Json::object();
  json["is_battery"] = status.is_battery;
  json["battery_percent"] = status.battery_percent;
  json["is_charging"] = status.is_charging;
}

PowerStatus power_status_from(const Expected<std::vector<PowerSupply>>& supplies) {
  if (!supplies)
    return PowerStatus{.is_battery = false, .battery_percent = 100, .is_charging = true};

  const Supplies sorted = sort_supplies(*supplies);
  long capacity_sum = 0;
  int capacity_count = 0;
  for (const auto* battery : sorted.batteries) {
    if (battery->capacity) {
      // Clamped before summing, so one odd reading cannot distort the mean: 150 and 50 count as
      // 100 and 50, giving 75. The division below drops the fraction, so 80 and 85 read 82.
      capacity_sum += std::clamp(*battery->capacity, 0L, 100L);
      ++capacity_count;
    }
  }

  PowerStatus status;
  // Without any adapter entry the line state is unknown unless a battery says
  // it is discharging; an unknown line state does not count as battery power.
  status.is_battery = !sorted.batteries.empty() && !sorted.adapter_online &&
                      (sorted.any_adapter || sorted.any_battery_says("Discharging"));
  // Narrower than the charging flag of battery_from: an online adapter or a full battery does not
  // set it, so both this and is_battery can be false.
  status.is_charging = sorted.any_battery_says("Charging");
  status.battery_percent =
      capacity_count == 0 ? 100 : static_cast<std::uint8_t>(capacity_sum / capacity_count);
  return status;
}

PowerStatus get_power_status(const std::filesystem::path& sysfs_root) {
  return power_status_from(platform::sysfs::read_power_supplies(sysfs_root));
}

}  // namespace pelko::hardware
