#pragma once
// A rectangle of a window that the page wants to receive the mouse, in
// logical pixels relative to the window's top-left corner.
#include <map>
#include <string>
#include <vector>

#include "core/json_reader.hpp"

namespace pelko::shell {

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

}  // namespace pelko::shell

template <>
struct pelko::JsonDecoder<pelko::shell::HitRect> {
  static Expected<shell::HitRect> decode(const Json& value);
};
