#include "volume/volume_commands.hpp"

#include "volume/pulse_endpoint.hpp"

namespace pelko::volume {
namespace {

using shell::CommandCall;
using shell::ShellServices;

void serve_get_system_volume(CommandCall& call, ShellServices&) {
  call.answer(read_volume());
}

// `muted` left out or null leaves the mute state alone.
void serve_set_system_volume(CommandCall& call, ShellServices&) {
  std::uint8_t percent = 0;
  std::optional<bool> muted;
  if (!call.arg("percent", percent) || !call.arg("muted", muted)) return;
  call.answer(write_volume(percent, muted));
}

constexpr shell::CommandRow kCommands[] = {
    {"get_system_volume", shell::RunsOn::SoundServer, serve_get_system_volume},
    {"set_system_volume", shell::RunsOn::SoundServer, serve_set_system_volume},
};

}  // namespace

std::span<const shell::CommandRow> volume_command_rows() {
  return kCommands;
}

}  // namespace pelko::volume
