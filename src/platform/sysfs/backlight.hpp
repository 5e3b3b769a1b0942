#pragma once
// The built-in panel's backlight under <root>/class/backlight (root is /sys on
// a real system).
#include <cstdint>
#include <filesystem>
#include <optional>

namespace pelko::platform::sysfs {

// The level as a percentage of max, rounded to the nearest whole number and
// capped at 100 (a driver may report more than its maximum); none without a
// maximum.
std::optional<std::uint8_t> backlight_percent(long value, long max);

// The panel's brightness in percent. Of several devices the one the kernel
// ranks first wins: "firmware" over "platform" over "raw" (a raw device is the
// graphics driver's own, which the firmware's may control too), then the
// name. Its actual_brightness, else its brightness, over max_brightness.
// None when there is no device or its readings fail.
std::optional<std::uint8_t> read_backlight_percent(const std::filesystem::path& sysfs_root);

}  // namespace pelko::platform::sysfs
