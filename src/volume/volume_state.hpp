#pragma once
// The master volume as the page sees it.
#include <cstdint>
#include <optional>

#include "core/json.hpp"

namespace pelko::volume {

struct VolumeState {
  std::uint8_t percent = 0;  // 0..100
  bool muted = false;

  bool operator==(const VolumeState&) const = default;
};

void to_json(Json& json, const VolumeState& state);

// The level as a percentage: limited to 0.0..1.0, times 100 in single
// precision, rounded half away from zero (0.125 → 13, 0.124 → 12).
std::uint8_t percent_from_scalar(float scalar);

// The level to set for a requested percentage: 100 and above are 1.0.
float scalar_from_percent(std::uint8_t percent);

}  // namespace pelko::volume
