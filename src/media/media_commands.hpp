#pragma once
#include <span>

#include "shell/command_row.hpp"

namespace pelko::media {

// The rows of the media commands: media_get_state, and the three controls,
// which run as tasks (a player may take up to its call timeout to answer).
std::span<const shell::CommandRow> media_command_rows();

}  // namespace pelko::media
