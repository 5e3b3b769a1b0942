// The start-at-log-in commands' rows.
#include "autostart/autostart_commands.hpp"

#include "autostart/autostart.hpp"

namespace pelko::autostart {
namespace {

using commands::CommandCall;
using commands::RunsOn;

// Binds the two command names to handlers that call the autostart functions and answer through the
// call, listed in one constant table.
void serve_get_autostart(CommandCall& call) {
  call.resolve(get_autostart());
}

void serve_set_autostart(CommandCall& call) {
  bool enable = false;
  // An argument that fails to decode ends the call before the entry is touched.
  if (!call.arg("enable", enable)) return;
  call.answer(set_autostart(enable));
}

constexpr commands::CommandRow<> kCommands[] = {
    {"get_autostart", RunsOn::Disk, serve_get_autostart},
    {"set_autostart", RunsOn::Disk, serve_set_autostart},
};

}  // namespace

std::span<const commands::CommandRow<>> autostart_command_rows() {
  return kCommands;
}

}  // namespace pelko::autostart
