#pragma once
// The rows of the clipboard commands over the page's reads:
// tools_read_clipboard.
#include <span>

#include "clipboard/clipboard_read.hpp"
#include "commands/command_row.hpp"

namespace pelko::clipboard {

std::span<const commands::CommandRow<ClipboardReads>> clipboard_command_rows();

}  // namespace pelko::clipboard
