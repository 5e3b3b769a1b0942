#pragma once
// The program's only log file, pelko_startup.log in the temp directory.
#include <filesystem>
#include <string_view>

namespace pelko::startup_log {

enum class LogWrite { Replace, Append };

// $TMPDIR when set and absolute, else /tmp; joined with pelko_startup.log.
std::filesystem::path startup_log_path();

// Writes text to the log. The file is opened without following links and
// written only when it is a regular file of our own user with no other name
// (one link); every failure is
// dropped: the program never depends on its log.
void write_startup_log(std::string_view text, LogWrite mode,
                       const std::filesystem::path& path = startup_log_path());

// "[<time>] step\n", appended.
void log_step(std::string_view step);

// Installs the hook that records every panic's report in the log.
void install_startup_log_panic_hook();

}  // namespace pelko::startup_log
