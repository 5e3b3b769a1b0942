// The hardware commands' rows.
#include "hardware/hardware_commands.hpp"

#include "hardware/battery.hpp"
#include "hardware/system_status.hpp"

namespace pelko::hardware {
namespace {

using commands::CommandCall;
using commands::RunsOn;

void serve_get_system_status_info(CommandCall& call) {
  call.resolve(get_system_status());
}

void serve_get_power_status(CommandCall& call) {
  call.resolve(get_power_status());
}

// The table has static storage, so the span returned below stays valid after the call. A command
// is served only through its row here, which ties its name to its handler and to where it runs.
constexpr commands::CommandRow<> kCommands[] = {
    {"get_system_status_info", RunsOn::Disk, serve_get_system_status_info},
    {"get_power_status", RunsOn::Disk, serve_get_power_status},
};

}  // namespace

std::span<const commands::CommandRow<>> hardware_command_rows() {
  return kCommands;
}

}  // namespace pelko::hardware
