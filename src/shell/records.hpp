/*
 * Plain value records for a work area and a monitor, each with a to_json overload that writes its
 * fields under their own names.
 */
#pragma once
// Records that shell commands hand to the page.
#include <cstdint>
#include <optional>
#include <string>

#include "core/json.hpp"

namespace pelko::shell {

struct ScreenWorkArea {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  double scale_factor = 1.0;
};

struct MonitorInfo {
  std::optional<std::string> name;
  // Signed, as a monitor left of the origin has a negative x, such as -1920.
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  double scale_factor = 1.0;
  bool is_primary = false;
};

void to_json(Json& json, const ScreenWorkArea& area);
void to_json(Json& json, const MonitorInfo& monitor);

}  // namespace pelko::shell
