#pragma once
// The rows of the start-at-log-in commands: get_autostart, set_autostart.
#include <span>

#include "commands/command_row.hpp"

namespace pelko::autostart {

std::span<const commands::CommandRow<>> autostart_command_rows();

}  // namespace pelko::autostart
