#pragma once
// The input devices the kernel lists under <root>/class/input (root is /sys on
// a real system): keyboards, mice, touchpads, buttons and other HID devices.
#include <cstdint>
#include <filesystem>
#include <optional>

namespace pelko::platform::sysfs {

// The number of input* entries (one per device; its event and mouse nodes
// are not counted); none when the folder cannot be listed.
std::optional<std::uint32_t> count_input_devices(const std::filesystem::path& sysfs_root);

}  // namespace pelko::platform::sysfs
