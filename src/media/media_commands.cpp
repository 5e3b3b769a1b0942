// The media commands' rows.
#include "media/media_commands.hpp"

namespace pelko::media {
namespace {

using commands::CommandCall;
using commands::RunsOn;

void serve_media_get_state(CommandCall& call, MediaManager& media) {
  call.resolve(media.get_state());
}

// Needs the app, unlike the two skips, because the toggle itself announces the new state and
// schedules a refresh.
void serve_media_toggle_play_pause(CommandCall& call, MediaManager& media) {
  call.answer(toggle_play_pause(media, call.app()));
}

void serve_media_next(CommandCall& call, MediaManager& media) {
  call.answer(skip_next(media));
}

void serve_media_previous(CommandCall& call, MediaManager& media) {
  call.answer(skip_previous(media));
}

constexpr commands::CommandRow<MediaManager> kCommands[] = {
    {"media_get_state", RunsOn::MainThread, serve_media_get_state},
    {"media_toggle_play_pause", RunsOn::SessionBus, serve_media_toggle_play_pause},
    {"media_next", RunsOn::SessionBus, serve_media_next},
    {"media_previous", RunsOn::SessionBus, serve_media_previous},
};

}  // namespace

// The span points into a table with static storage, so it stays valid after the call. Its length
// follows the array, so an added row is picked up here by itself.
std::span<const commands::CommandRow<MediaManager>> media_command_rows() {
  return kCommands;
}

}  // namespace pelko::media
