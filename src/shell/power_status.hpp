#pragma once
// The power read-out the page shows: whether the machine runs on battery, the
// charge and whether it is charging.
#include <filesystem>
#include <vector>

#include "core/expected.hpp"
#include "platform/sysfs/power_supply.hpp"
#include "shell/records.hpp"

namespace pelko::shell {

// A failed read answers: not on battery, 100 %, charging. A machine without a
// battery: not on battery, 100 %, not charging. A charge that no battery
// reports reads 100.
PowerStatus power_status_from(const Expected<std::vector<platform::sysfs::PowerSupply>>& supplies);

PowerStatus get_power_status(const std::filesystem::path& sysfs_root = "/sys");

}  // namespace pelko::shell
