// The clipboard commands' rows.
#include "clipboard/clipboard_commands.hpp"

namespace pelko::clipboard {
namespace {

using commands::CommandCall;
using commands::RunsOn;

// Answers from the clipboard's own thread; the main loop goes on meanwhile.
void serve_tools_read_clipboard(CommandCall& call, ClipboardReads& clipboard) {
  clipboard.read([responder = call.responder()](Expected<std::string> text) {
    if (!text) return responder.reject(text.error());
    responder.resolve(*text);
  });
}

constexpr commands::CommandRow<ClipboardReads> kCommands[] = {
    {"tools_read_clipboard", RunsOn::MainThread, serve_tools_read_clipboard},
};

}  // namespace

std::span<const commands::CommandRow<ClipboardReads>> clipboard_command_rows() {
  return kCommands;
}

}  // namespace pelko::clipboard
