#pragma once
// The rows of the focused-window command: get_active_window.
#include <span>

#include "commands/command_row.hpp"

namespace pelko::context {

std::span<const commands::CommandRow<>> context_command_rows();

}  // namespace pelko::context
