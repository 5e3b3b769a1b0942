#pragma once
// The rows of the shell's own commands, each set over its own state.
#include <span>

#include "commands/command_row.hpp"
#include "shell/clipboard_read.hpp"
#include "shell/hit_rect.hpp"
#include "shell/system_commands.hpp"
#include "shell/window_commands.hpp"

namespace pelko::shell {

// The window and the monitors: get_work_area, get_available_monitors,
// move_to_monitor, get_cursor_pos, focus_main_window.
std::span<const commands::CommandRow<WindowPlacement>> window_command_rows();
// The program itself: set_app_mode, emit_bus_event, purge_memory,
// is_store_package.
std::span<const commands::CommandRow<AppMode>> app_command_rows();
// The page's rectangles that take the mouse: set_hit_regions.
std::span<const commands::CommandRow<HitRegions>> hit_region_command_rows();
// The page's own read of the clipboard: tools_read_clipboard.
std::span<const commands::CommandRow<ClipboardReads>> clipboard_command_rows();

}  // namespace pelko::shell
