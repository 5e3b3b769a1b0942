#include "media/media_commands.hpp"

namespace pelko::media {
namespace {

using shell::CommandCall;
using shell::ShellServices;

void serve_media_get_state(CommandCall& call, ShellServices&) {
  auto state = call.state();
  if (!state) return;
  call.resolve(state->media->get_state());
}

void serve_media_toggle_play_pause(CommandCall& call, ShellServices&) {
  auto state = call.state();
  if (!state) return;
  call.answer(toggle_play_pause(state->media, call.app()));
}

void serve_media_next(CommandCall& call, ShellServices&) {
  auto state = call.state();
  if (!state) return;
  call.answer(skip_next(*state->media));
}

void serve_media_previous(CommandCall& call, ShellServices&) {
  auto state = call.state();
  if (!state) return;
  call.answer(skip_previous(*state->media));
}

constexpr shell::CommandRow kCommands[] = {
    {"media_get_state", shell::RunsOn::MainThread, serve_media_get_state},
    {"media_toggle_play_pause", shell::RunsOn::SessionBus, serve_media_toggle_play_pause},
    {"media_next", shell::RunsOn::SessionBus, serve_media_next},
    {"media_previous", shell::RunsOn::SessionBus, serve_media_previous},
};

}  // namespace

std::span<const shell::CommandRow> media_command_rows() {
  return kCommands;
}

}  // namespace pelko::media
