#pragma once
#include <span>

#include "shell/command_row.hpp"

namespace pelko::shell {

// The rows of the shell's own commands: windows and monitors, hit regions,
// clipboard, mode, bus events, memory, autostart, power, shelf files and the
// typing-pulse switch.
std::span<const CommandRow> shell_command_rows();

}  // namespace pelko::shell
