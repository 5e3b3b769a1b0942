// The desktop-state commands' rows.
#include "system_events/system_events_commands.hpp"

#include "system_events/cursor_color.hpp"
#include "system_events/typing_pulse.hpp"

namespace pelko::system_events {
namespace {

using commands::CommandCall;
using commands::RunsOn;

// Hands over the result of pick_cursor_color as it is.
void serve_pick_cursor_color(CommandCall& call) {
  call.answer(pick_cursor_color());
}

void serve_set_typing_pulse_enabled(CommandCall& call) {
  bool enabled = false;
  // If the argument cannot be taken, the switch keeps its value and nothing is resolved here.
  if (!call.arg("enabled", enabled)) return;
  set_typing_pulse_enabled(enabled);
  call.resolve(nullptr);
}

// The switch is stored on the main thread, so its listener runs there too, before the command
// resolves.
constexpr commands::CommandRow<> kCommands[] = {
    {"pick_cursor_color", RunsOn::XServer, serve_pick_cursor_color},
    {"set_typing_pulse_enabled", RunsOn::MainThread, serve_set_typing_pulse_enabled},
};

}  // namespace

std::span<const commands::CommandRow<>> system_events_command_rows() {
  // The table has static storage, so the span stays valid after the return.
  return kCommands;
}

}  // namespace pelko::system_events
