#pragma once
#include <span>

#include "shell/command_row.hpp"

namespace pelko::hardware {

// The rows of the hardware commands: get_system_status_info.
std::span<const shell::CommandRow> hardware_command_rows();

}  // namespace pelko::hardware
