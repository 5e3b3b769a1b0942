#include "context/context_commands.hpp"

#include "context/active_window.hpp"

namespace pelko::context {
namespace {

void serve_get_active_window(shell::CommandCall& call, shell::ShellServices&) {
  call.resolve(get_active_window_info());
}

constexpr shell::CommandRow kCommands[] = {
    {"get_active_window", shell::RunsOn::XServer, serve_get_active_window},
};

}  // namespace

std::span<const shell::CommandRow> context_command_rows() {
  return kCommands;
}

}  // namespace pelko::context
