#pragma once
// The power supplies the kernel lists under <root>/class/power_supply (root is
// /sys on a real system): mains adapters, USB chargers, batteries, and the
// batteries of devices such as wireless mice.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/expected.hpp"

namespace pelko::platform::sysfs {

struct PowerSupply {
  std::string name;                   // "BAT0", "AC", "hidpp_battery_0"
  std::string type;                   // "Battery", "Mains", "USB", "UPS", ...
  bool system_scope = true;           // false for a device's own battery
  std::optional<bool> online;         // adapters: power is coming in
  std::optional<bool> present;        // batteries: the slot holds one
  std::optional<std::string> status;  // "Charging", "Discharging", "Full", "Not charging"
  std::optional<long> capacity;       // percent, as the driver reports it
  // Batteries report their charge either as energy (µWh) or as charge (µAh).
  std::optional<long> energy_now, energy_full;
  std::optional<long> charge_now, charge_full;
};

// A battery of the machine itself that is in its slot (not a mouse's or a
// headset's).
bool is_system_battery(const PowerSupply& supply);

// An adapter that feeds the machine: the mains adapter or a USB-C charger.
bool is_adapter(const PowerSupply& supply);

// Every supply, ordered by name. Attributes that cannot be read stay empty; an
// entry whose type cannot be read is left out. Fails with the system's error
// text when the class directory itself cannot be listed.
Expected<std::vector<PowerSupply>> read_power_supplies(const std::filesystem::path& sysfs_root);

}  // namespace pelko::platform::sysfs
