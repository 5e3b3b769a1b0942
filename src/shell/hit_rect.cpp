/*
 * Decodes a HitRect from JSON by chaining its four field reads and checking the reader's error
 * once, at the end.
 */
#include "shell/hit_rect.hpp"

namespace pelko {

Expected<shell::HitRect> JsonDecoder<shell::HitRect>::decode(const Json& value) {
  shell::HitRect rect;
  RecordReader reader(value, "HitRect", 4);
  reader.read("x", rect.x).read("y", rect.y).read("width", rect.width).read("height", rect.height);
  if (reader.error()) return fail(*reader.error());
  return rect;
}

}  // namespace pelko
