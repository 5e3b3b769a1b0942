#pragma once
// The rows of the sound commands: play_sound, start_sound_loop,
// set_sound_loop_volume, stop_sound_loop.
#include <span>

#include "commands/command_row.hpp"
#include "sound/sound_player.hpp"

namespace pelko::sound {

std::span<const commands::CommandRow<SoundPlayer>> sound_command_rows();

}  // namespace pelko::sound
