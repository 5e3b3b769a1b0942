#pragma once
#include <span>

#include "shell/command_row.hpp"

namespace pelko::system_events {

// The rows of the desktop-state commands: pick_cursor_color.
std::span<const shell::CommandRow> system_events_command_rows();

}  // namespace pelko::system_events
