#pragma once
// The rows of the desktop-state commands: pick_cursor_color and the typing
// switch, set_typing_pulse_enabled.
#include <span>

#include "commands/command_row.hpp"

namespace pelko::system_events {

std::span<const commands::CommandRow<>> system_events_command_rows();

}  // namespace pelko::system_events
