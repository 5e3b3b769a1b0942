#pragma once
#include <span>

#include "shell/command_row.hpp"

namespace pelko::context {

// The rows of the focused-window command: get_active_window.
std::span<const shell::CommandRow> context_command_rows();

}  // namespace pelko::context
