#pragma once
// The user's base directories as the XDG Base Directory rules define them.
// Read from the environment on every call, never cached.
#include <filesystem>
#include <vector>

#include "core/expected.hpp"

namespace pelko::platform::xdg {

// $XDG_CONFIG_HOME when it holds an absolute path, else ~/.config.
Expected<std::filesystem::path> user_config_home();

// $XDG_DATA_HOME when it holds an absolute path, else ~/.local/share.
Expected<std::filesystem::path> user_data_home();

// $XDG_DATA_DIRS split at ':', its absolute entries only; /usr/local/share
// and /usr/share when it names none.
std::vector<std::filesystem::path> system_data_dirs();

// $XDG_RUNTIME_DIR when it holds an absolute path; fails otherwise.
Expected<std::filesystem::path> user_runtime_dir();

// $HOME, or the home directory of the user's account when it is unset.
Expected<std::filesystem::path> home_dir();

}  // namespace pelko::platform::xdg
