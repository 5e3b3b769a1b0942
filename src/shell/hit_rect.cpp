#include "shell/hit_rect.hpp"

namespace pelko {

Expected<shell::HitRect> JsonDecoder<shell::HitRect>::decode(const Json& value) {
  StructReader reader(value, "HitRect", 4);
  if (reader.shape_error()) return fail(*reader.shape_error());
  shell::HitRect rect;
  for (auto [key, slot] : {std::pair{"x", &rect.x}, std::pair{"y", &rect.y},
                           std::pair{"width", &rect.width}, std::pair{"height", &rect.height}}) {
    auto number = reader.field<double>(key);
    if (!number) return fail(number.error());
    *slot = *number;
  }
  return rect;
}

}  // namespace pelko
