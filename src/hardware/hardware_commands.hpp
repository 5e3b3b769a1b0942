#pragma once
// The rows of the hardware commands: get_system_status_info, get_power_status.
#include <span>

#include "commands/command_row.hpp"

namespace pelko::hardware {

std::span<const commands::CommandRow<>> hardware_command_rows();

}  // namespace pelko::hardware
