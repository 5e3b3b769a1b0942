// The master volume's JSON form, and percent to and from the sound server's
// scale.
#include "volume/volume_state.hpp"

#include <algorithm>
#include <cmath>

namespace pelko::volume {

void to_json(Json& json, const VolumeState& state) {
  json = Json::object();
  json["percent"] = state.percent;
  json["muted"] = state.muted;
}

std::uint8_t percent_from_scalar(float scalar) {
  // NaN compares false both ways; treat it as silence.
  if (!(scalar > 0.0f)) return 0;
  const float rounded = std::round(std::min(scalar, 1.0f) * 100.0f);
  return static_cast<std::uint8_t>(std::clamp(rounded, 0.0f, 255.0f));
}

float scalar_from_percent(std::uint8_t percent) {
  return static_cast<float>(std::min<std::uint8_t>(percent, 100)) / 100.0f;
}

}  // namespace pelko::volume
