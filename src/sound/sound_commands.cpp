// The sound commands' rows: each hands its call to the player, which answers
// it from its own thread; the samples are read there too.
#include "sound/sound_commands.hpp"

namespace pelko::sound {
namespace {

using commands::CommandCall;
using commands::RunsOn;

// Connects command names to the sound player. Each handler reads its arguments into locals, then
// passes them on with the call's responder, through which the player answers later; if an argument
// cannot be read, the player is not called. The handlers are listed for the main thread, which
// they do not hold up, since the player only queues the work.
void serve_play_sound(CommandCall& call, SoundPlayer& player) {
  std::int64_t rate = 0;
  std::string samples;
  if (!call.arg("rate", rate) || !call.arg("samples", samples)) return;
  player.play_once(rate, std::move(samples), call.responder());
}

void serve_start_sound_loop(CommandCall& call, SoundPlayer& player) {
  std::int64_t rate = 0;
  std::string samples;
  double volume = 0;
  if (!call.arg("rate", rate) || !call.arg("samples", samples) || !call.arg("volume", volume))
    return;
  player.start_loop(rate, std::move(samples), volume, call.responder());
}

void serve_set_sound_loop_volume(CommandCall& call, SoundPlayer& player) {
  double volume = 0;
  if (!call.arg("volume", volume)) return;
  player.set_loop_volume(volume, call.responder());
}

void serve_stop_sound_loop(CommandCall& call, SoundPlayer& player) {
  player.stop_loop(call.responder());
}

// A new command needs its row here as well as its handler.
constexpr commands::CommandRow<SoundPlayer> kCommands[] = {
    {"play_sound", RunsOn::MainThread, serve_play_sound},
    {"start_sound_loop", RunsOn::MainThread, serve_start_sound_loop},
    {"set_sound_loop_volume", RunsOn::MainThread, serve_set_sound_loop_volume},
    {"stop_sound_loop", RunsOn::MainThread, serve_stop_sound_loop},
};

}  // namespace

std::span<const commands::CommandRow<SoundPlayer>> sound_command_rows() {
  // The table has static storage, so the returned span stays valid after the call.
  return kCommands;
}

}  // namespace pelko::sound
