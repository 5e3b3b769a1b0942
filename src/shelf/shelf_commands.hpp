#pragma once
// The rows of the file shelf's commands: open_shelf_file, reveal_shelf_file.
#include <span>

#include "commands/command_row.hpp"

namespace pelko::shelf {

std::span<const commands::CommandRow<>> shelf_command_rows();

}  // namespace pelko::shelf
