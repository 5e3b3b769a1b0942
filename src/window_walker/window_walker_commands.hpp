#pragma once
#include <span>

#include "shell/command_row.hpp"

namespace pelko::window_walker {

// The rows of the window commands: get_walkable_windows,
// set_window_ignore_list, focus_app_window.
std::span<const shell::CommandRow> window_walker_command_rows();

}  // namespace pelko::window_walker
