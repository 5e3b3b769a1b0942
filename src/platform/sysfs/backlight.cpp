// Reading the panel's backlight from sysfs.
#include "platform/sysfs/backlight.hpp"

#include <algorithm>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "platform/sysfs/attribute.hpp"

namespace pelko::platform::sysfs {
namespace {

int type_rank(const std::optional<std::string>& type) {
  if (type == "firmware") return 0;
  if (type == "platform") return 1;
  if (type == "raw") return 2;
  return 3;
}

}  // namespace

std::optional<std::uint8_t> backlight_percent(long value, long max) {
  if (max <= 0 || value < 0) return std::nullopt;
  const auto percent =
      (static_cast<unsigned long long>(value) * 200 + static_cast<unsigned long long>(max)) /
      (2 * static_cast<unsigned long long>(max));
  return static_cast<std::uint8_t>(std::min<unsigned long long>(percent, 100));
}

std::optional<std::uint8_t> read_backlight_percent(const std::filesystem::path& sysfs_root) {
  std::error_code error;
  std::filesystem::directory_iterator entries(sysfs_root / "class" / "backlight", error);
  if (error) return std::nullopt;
  std::vector<std::tuple<int, std::string, std::filesystem::path>> devices;
  for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    if (error) return std::nullopt;
    const auto dir = entries->path();
    devices.emplace_back(type_rank(read_attribute(dir / "type")), dir.filename().string(), dir);
  }
  if (devices.empty()) return std::nullopt;
  const auto& dir = std::get<2>(*std::min_element(devices.begin(), devices.end()));
  auto value = read_number_attribute(dir / "actual_brightness");
  if (!value) value = read_number_attribute(dir / "brightness");
  auto max = read_number_attribute(dir / "max_brightness");
  if (!value || !max) return std::nullopt;
  return backlight_percent(*value, *max);
}

}  // namespace pelko::platform::sysfs
