#pragma once
// Writing a file so that readers see the old or the new content, never a part.
#include <sys/types.h>

#include <filesystem>
#include <string_view>

#include "core/expected.hpp"

namespace pelko::platform::xdg {

// Replaces file with content: writes a temporary file beside it, flushes it to
// disk and renames it over the old one, so a reader (a session manager at
// log-in, an icon host) sees the old or the new content, never a part. Fails
// with the system's error text; no temporary file is left behind then.
Expected<void> write_file_atomically(const std::filesystem::path& file, std::string_view content,
                                     mode_t mode = 0644);

}  // namespace pelko::platform::xdg
