#pragma once
// The machine's battery as one reading, from the power supplies.
#include <cstdint>
#include <optional>
#include <vector>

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

}  // namespace pelko::hardware
