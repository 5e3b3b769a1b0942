#include "system_events/system_events_commands.hpp"

#include "system_events/cursor_color.hpp"

namespace pelko::system_events {
namespace {

void serve_pick_cursor_color(shell::CommandCall& call, shell::ShellServices&) {
  call.answer(pick_cursor_color());
}

constexpr shell::CommandRow kRows[] = {
    {"pick_cursor_color", shell::RunsOn::XServer, serve_pick_cursor_color},
};

}  // namespace

std::span<const shell::CommandRow> system_events_command_rows() {
  return kRows;
}

}  // namespace pelko::system_events
