#pragma once
// The machine's battery, read once from the power supplies: the charge the
// system status reports, and the power read-out the page shows.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/expected.hpp"
#include "core/json.hpp"
#include "platform/sysfs/power_supply.hpp"

namespace pelko::hardware {

struct BatteryReading {
  std::uint8_t percent = 0;
  bool charging = false;  // the machine is on external power
};

// None without a battery of the machine (a device's battery does not count)
// or without any charge reading. Several batteries read as one: their energy
// (or charge) summed, else the mean of their capacities. Charging: an adapter
// is online, or a battery says it is charging, full or held at its limit.
std::optional<BatteryReading> battery_from(
    const std::vector<platform::sysfs::PowerSupply>& supplies);

// What get_power_status answers: whether the machine runs on battery, the
// charge and whether a battery says it is charging.
struct PowerStatus {
  bool is_battery = false;
  std::uint8_t battery_percent = 100;
  bool is_charging = true;
};

void to_json(Json& json, const PowerStatus& status);

// A failed read answers: not on battery, 100 %, charging. A machine without a
// battery: not on battery, 100 %, not charging. A charge that no battery
// reports reads 100; several batteries read as the mean of their capacities.
PowerStatus power_status_from(const Expected<std::vector<platform::sysfs::PowerSupply>>& supplies);

PowerStatus get_power_status(const std::filesystem::path& sysfs_root = "/sys");

}  // namespace pelko::hardware
