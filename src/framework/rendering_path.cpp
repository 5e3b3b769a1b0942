// The rendering switch's values and the line that says which path was taken.
#include "framework/rendering_path.hpp"

#include "core/json.hpp"

namespace pelko::framework {

// Both results are string literals, so callers may keep the pointer and must not free it.
const char* rendering_path_name(RenderingPath path) {
  return path == RenderingPath::composited ? "composited" : "software";
}

RenderingSwitch read_rendering_switch(const char* value) {
  // A string_view built from a null pointer is undefined, so an unset variable becomes empty text
  // here.
  const std::string_view text = value == nullptr ? "" : value;
  if (text.empty() || text == "auto") return {};
  // Matching is exact and case-sensitive: "Software" falls through to the error below.
  if (text == "composited") return {RenderingPath::composited, std::nullopt};
  if (text == "software") return {RenderingPath::software, std::nullopt};
  // Quoted, so whatever it holds stays on one line.
  const std::string quoted =
      Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
  // No path is forced beside the error; the value "gl" yields `pelko: PELKO_RENDERING="gl" is not
  // one of ...`.
  return {std::nullopt, "pelko: " + std::string(kRenderingSwitch) + "=" + quoted +
                            " is not one of auto, composited, software; choosing automatically"};
}

// The reason is copied in unescaped, so a line break in it would split the line.
std::string rendering_line(RenderingPath path, std::string_view reason) {
  return std::string("pelko: drawing the page ") +
         (path == RenderingPath::composited ? "with" : "without") + " compositing (" +
         std::string(reason) + ")";
}

// Carries no newline; PageLayers::follow_compositor adds it when printing.
std::string translucency_line(bool blended) {
  return blended ? "pelko: a compositing manager runs: soft shadows, the music's glow and its "
                   "dots are drawn"
                 : "pelko: no compositing manager: soft shadows, the music's glow and its dots "
                   "are left out, as the desktop cannot blend them";
}

}  // namespace pelko::framework
