// The walkable window's JSON form.
#include "window_walker/walkable_window.hpp"

namespace pelko::window_walker {

// Replaces whatever json held with a fresh object, so no earlier key survives, and copies the
// window's identity and frame into it.
void to_json(Json& json, const WalkableWindow& window) {
  json = Json::object();
  json["hwnd"] = window.hwnd;
  json["title"] = window.title;
  json["process_name"] = window.process_name;
  json["x"] = window.x;
  json["y"] = window.y;
  json["width"] = window.width;
  json["height"] = window.height;
}

}  // namespace pelko::window_walker
