#pragma once
// Reading one attribute file of a sysfs object.
#include <filesystem>
#include <optional>
#include <string>

namespace pelko::platform::sysfs {

// The file's content without its trailing line break; none when it cannot be
// read (missing, no access, a driver that refuses the read).
std::optional<std::string> read_attribute(const std::filesystem::path& file);

// The content as a whole decimal number; none when unreadable or not a number.
std::optional<long> read_number_attribute(const std::filesystem::path& file);

}  // namespace pelko::platform::sysfs
