// Reading the kernel's power supplies from sysfs.
#include "platform/sysfs/power_supply.hpp"

#include <algorithm>
#include <system_error>

#include "core/os_error.hpp"
#include "platform/sysfs/attribute.hpp"

namespace pelko::platform::sysfs {
namespace {

std::optional<bool> read_flag(const std::filesystem::path& file) {
  auto value = read_number_attribute(file);
  if (!value) return std::nullopt;
  return *value != 0;
}

}  // namespace

bool is_system_battery(const PowerSupply& supply) {
  return supply.system_scope && supply.type == "Battery" && supply.present.value_or(true);
}

bool is_adapter(const PowerSupply& supply) {
  return supply.system_scope && (supply.type == "Mains" || supply.type == "USB");
}

Expected<std::vector<PowerSupply>> read_power_supplies(const std::filesystem::path& sysfs_root) {
  const auto class_dir = sysfs_root / "class" / "power_supply";
  std::error_code error;
  std::filesystem::directory_iterator entries(class_dir, error);
  if (error) return fail(os_error_text(error.value()));

  std::vector<PowerSupply> supplies;
  for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    if (error) return fail(os_error_text(error.value()));
    // Entries are symbolic links into the device tree.
    const auto dir = entries->path();
    auto type = read_attribute(dir / "type");
    if (!type) continue;
    PowerSupply supply;
    supply.name = dir.filename().string();
    supply.type = std::move(*type);
    supply.system_scope = read_attribute(dir / "scope").value_or("System") != "Device";
    supply.online = read_flag(dir / "online");
    supply.present = read_flag(dir / "present");
    supply.status = read_attribute(dir / "status");
    supply.capacity = read_number_attribute(dir / "capacity");
    supply.energy_now = read_number_attribute(dir / "energy_now");
    supply.energy_full = read_number_attribute(dir / "energy_full");
    supply.charge_now = read_number_attribute(dir / "charge_now");
    supply.charge_full = read_number_attribute(dir / "charge_full");
    supplies.push_back(std::move(supply));
  }
  std::sort(supplies.begin(), supplies.end(),
            [](const PowerSupply& a, const PowerSupply& b) { return a.name < b.name; });
  return supplies;
}

}  // namespace pelko::platform::sysfs
