#pragma once
#include <span>

#include "shell/command_row.hpp"

namespace pelko::volume {

// The rows of the volume commands: get_system_volume, set_system_volume.
std::span<const shell::CommandRow> volume_command_rows();

}  // namespace pelko::volume
