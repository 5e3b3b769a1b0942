#pragma once
// The rows of the window commands, over what focusing uses:
// get_walkable_windows, set_window_ignore_list, focus_app_window.
#include <span>

#include "commands/command_row.hpp"
#include "window_walker/focus_app_window.hpp"

namespace pelko::window_walker {

std::span<const commands::CommandRow<AppFocusing>> window_walker_command_rows();

}  // namespace pelko::window_walker
