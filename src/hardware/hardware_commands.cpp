#include "hardware/hardware_commands.hpp"

#include "hardware/system_status.hpp"

namespace pelko::hardware {
namespace {

using shell::CommandCall;
using shell::ShellServices;

void serve_get_system_status_info(CommandCall& call, ShellServices&) {
  call.resolve(get_system_status());
}

constexpr shell::CommandRow kRows[] = {
    {"get_system_status_info", shell::RunsOn::Disk, serve_get_system_status_info},
};

}  // namespace

std::span<const shell::CommandRow> hardware_command_rows() {
  return kRows;
}

}  // namespace pelko::hardware
