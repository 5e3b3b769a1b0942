#pragma once
// Finding an application's program from the name a notification or the page
// gives for it, so it can be pictured or started. Only absolute paths are
// ever answered: a relative one would later be started from the current
// folder.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pelko::notifications {

// What the search asks of the system; tests fake it.
struct ExecutableProbe {
  // A regular file that this user may execute (links followed).
  std::function<bool(const std::filesystem::path&)> is_executable_file;
  // An environment variable; none when it is unset or empty.
  std::function<std::optional<std::string>(std::string_view)> env;
  // The program named by the desktop entry with this ID (without ".desktop"),
  // as the entry writes it: absolute, or a name to find in PATH.
  std::function<std::optional<std::string>(std::string_view)> desktop_entry_program;
};

// The probe over the real file system, environment and desktop entries.
const ExecutableProbe& system_executable_probe();

// First success wins: the aumid itself when it is an absolute path to an
// executable file; the program of the desktop entry the aumid names when it
// is a valid desktop-file ID; the install table for the lower-cased name
// (Chrome, Discord, Telegram, PowerShell, Visual Studio Code, Edge, Spotify,
// Slack, in that order; a name may match several rows).
std::optional<std::filesystem::path> find_app_executable(std::string_view aumid,
                                                         std::string_view app_name);
// The same search over the given probe.
std::optional<std::filesystem::path> find_app_executable_with(std::string_view aumid,
                                                              std::string_view app_name,
                                                              const ExecutableProbe& probe);

// program itself when absolute and executable; else the first executable of
// that name in the absolute entries of PATH.
std::optional<std::filesystem::path> find_program(std::string_view program,
                                                  const ExecutableProbe& probe);

}  // namespace pelko::notifications
