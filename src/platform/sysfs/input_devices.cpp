// Listing the kernel's input devices from sysfs.
#include "platform/sysfs/input_devices.hpp"

#include <string_view>
#include <system_error>

namespace pelko::platform::sysfs {

std::optional<std::uint32_t> count_input_devices(const std::filesystem::path& sysfs_root) {
  std::error_code error;
  std::filesystem::directory_iterator entries(sysfs_root / "class" / "input", error);
  if (error) return std::nullopt;
  std::uint32_t count = 0;
  for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    if (error) return std::nullopt;
    if (std::string_view(entries->path().filename().native()).starts_with("input")) ++count;
  }
  return count;
}

}  // namespace pelko::platform::sysfs
