#pragma once
// A rectangle of a window that the page wants to receive the mouse, in
// logical pixels relative to the window's top-left corner.
#include <map>
#include <string>
#include <vector>

#include "core/json_reader.hpp"
#include "core/poison_mutex.hpp"

namespace pelko::click_through {

struct HitRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  // Edges count as inside; a negative size or a NaN contains nothing.
  bool contains(double px, double py) const {
    return x <= px && px <= x + width && y <= py && py <= y + height;
  }
};

using HitRegionMap = std::map<std::string, std::vector<HitRect>, std::less<>>;

// Every window's rectangles, as the page last set them.
using HitRegions = PoisonMutex<HitRegionMap>;

}  // namespace pelko::click_through

template <>
struct pelko::JsonDecoder<pelko::click_through::HitRect> {
  static Expected<click_through::HitRect> decode(const Json& value);
};
