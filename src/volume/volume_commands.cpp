// The volume commands' rows.
#include "volume/volume_commands.hpp"

#include "volume/pulse_endpoint.hpp"

namespace pelko::volume {
namespace {

using commands::CommandCall;
using commands::RunsOn;

void serve_get_system_volume(CommandCall& call) {
  call.answer(read_volume());
}

// `muted` left out or null leaves the mute state alone.
void serve_set_system_volume(CommandCall& call) {
  std::uint8_t percent = 0;
  std::optional<bool> muted;
  if (!call.arg("percent", percent) || !call.arg("muted", muted)) return;
  call.answer(write_volume(percent, muted));
}

constexpr commands::CommandRow<> kCommands[] = {
    {"get_system_volume", RunsOn::SoundServer, serve_get_system_volume},
    {"set_system_volume", RunsOn::SoundServer, serve_set_system_volume},
};

}  // namespace

std::span<const commands::CommandRow<>> volume_command_rows() {
  return kCommands;
}

}  // namespace pelko::volume
