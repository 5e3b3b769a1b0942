// Reading the page's rectangles from a call's arguments.
#include "click_through/hit_rect.hpp"

namespace pelko {

Expected<click_through::HitRect> JsonDecoder<click_through::HitRect>::decode(const Json& value) {
  click_through::HitRect rect;
  RecordReader reader(value, "HitRect", 4);
  reader.read("x", rect.x).read("y", rect.y).read("width", rect.width).read("height", rect.height);
  if (reader.error()) return fail(*reader.error());
  return rect;
}

}  // namespace pelko
