#pragma once
// Start at log-in: the autostart entry <config home>/autostart/pelko.desktop
// that session managers run when the user logs in. The entry's presence is
// the whole state.
#include <filesystem>
#include <string>
#include <string_view>

#include "core/expected.hpp"

namespace pelko::platform::xdg {

std::filesystem::path autostart_entry_path(const std::filesystem::path& config_home);

// The entry's text: an application started as program_path with no arguments.
std::string autostart_entry_text(std::string_view program_path);

bool autostart_entry_exists(const std::filesystem::path& config_home);

// Creates the autostart folder when needed and replaces the entry atomically.
Expected<void> write_autostart_entry(const std::filesystem::path& config_home,
                                     std::string_view program_path);

// An entry that is not there counts as removed; any other failure is the
// system's error text.
Expected<void> remove_autostart_entry(const std::filesystem::path& config_home);

}  // namespace pelko::platform::xdg
