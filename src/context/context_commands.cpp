// The focused-window command's row.
#include "context/context_commands.hpp"

#include "context/active_window.hpp"

namespace pelko::context {
namespace {

using commands::CommandCall;
using commands::RunsOn;

void serve_get_active_window(CommandCall& call) {
  call.resolve(get_active_window_info());
}

constexpr commands::CommandRow<> kCommands[] = {
    {"get_active_window", RunsOn::XServer, serve_get_active_window},
};

}  // namespace

std::span<const commands::CommandRow<>> context_command_rows() {
  return kCommands;
}

}  // namespace pelko::context
