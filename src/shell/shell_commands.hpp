#pragma once
// The rows of the shell's own commands, each set over its own state.
#include <span>

#include "commands/command_row.hpp"
#include "shell/system_commands.hpp"
#include "shell/window_commands.hpp"

namespace pelko::shell {

// The window and the monitors: get_work_area, get_available_monitors,
// move_to_monitor, get_cursor_pos, focus_main_window, set_fullscreen_autohide,
// release_main_window_focus.
std::span<const commands::CommandRow<WindowPlacement>> window_command_rows();
// The program itself: set_app_mode, emit_bus_event, purge_memory,
// is_store_package.
std::span<const commands::CommandRow<AppMode>> app_command_rows();

}  // namespace pelko::shell
