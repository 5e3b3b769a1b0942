// The file shelf's commands' rows.
#include "shelf/shelf_commands.hpp"

#include "shelf/shelf_files.hpp"

namespace pelko::shelf {
namespace {

using commands::CommandCall;
using commands::RunsOn;

void serve_open_shelf_file(CommandCall& call) {
  std::string path;
  if (!call.arg("path", path)) return;
  call.answer(open_shelf_file(path));
}

// Answers once the file manager has replied (or its folder was opened).
void serve_reveal_shelf_file(CommandCall& call) {
  std::string path;
  if (!call.arg("path", path)) return;
  reveal_shelf_file(path, [responder = call.responder()](Expected<void> shown) {
    if (!shown) return responder.reject(shown.error());
    responder.resolve(nullptr);
  });
}

constexpr commands::CommandRow<> kCommands[] = {
    {"open_shelf_file", RunsOn::Disk, serve_open_shelf_file},
    {"reveal_shelf_file", RunsOn::MainThread, serve_reveal_shelf_file},
};

}  // namespace

std::span<const commands::CommandRow<>> shelf_command_rows() {
  return kCommands;
}

}  // namespace pelko::shelf
