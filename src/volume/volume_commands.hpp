#pragma once
// The rows of the volume commands: get_system_volume, set_system_volume.
#include <span>

#include "commands/command_row.hpp"

namespace pelko::volume {

std::span<const commands::CommandRow<>> volume_command_rows();

}  // namespace pelko::volume
