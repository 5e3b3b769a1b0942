// The window records' JSON forms.
#include "shell/records.hpp"

namespace pelko::shell {

void to_json(Json& json, const ScreenWorkArea& area) {
  // Starts from a fresh object, so nothing that json held before is left in it.
  json = Json::object();
  json["x"] = area.x;
  json["y"] = area.y;
  json["width"] = area.width;
  json["height"] = area.height;
  json["scale_factor"] = area.scale_factor;
}

void to_json(Json& json, const MonitorInfo& monitor) {
  json = Json::object();
  // An unnamed monitor gets an explicit null, so the key "name" is present either way.
  json["name"] = monitor.name ? Json(*monitor.name) : Json(nullptr);
  json["x"] = monitor.x;
  json["y"] = monitor.y;
  json["width"] = monitor.width;
  json["height"] = monitor.height;
  json["scale_factor"] = monitor.scale_factor;
  json["is_primary"] = monitor.is_primary;
}

}  // namespace pelko::shell
