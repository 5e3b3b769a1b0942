#pragma once
// The rows of the media commands, over the media manager: media_get_state,
// and the three controls, which wait on the session bus (a player may take up
// to its call timeout to answer).
#include <span>

#include "commands/command_row.hpp"
#include "media/media_manager.hpp"

namespace pelko::media {

std::span<const commands::CommandRow<MediaManager>> media_command_rows();

}  // namespace pelko::media
