#pragma once
// How the page is drawn: with compositing (the web view draws through GL,
// each frame whole) or without (into its software backing store, which keeps
// old pixels where the page turns transparent), and the switch that lets
// tests and users choose.
#include <optional>
#include <string>
#include <string_view>

namespace pelko::framework {

enum class RenderingPath { composited, software };

// The switch's name: an environment variable.
inline constexpr const char* kRenderingSwitch = "PELKO_RENDERING";

// The page's name of a path: "composited" or "software".
const char* rendering_path_name(RenderingPath path);

struct RenderingSwitch {
  std::optional<RenderingPath> forced;  // none: chosen by the desktop's GL
  std::optional<std::string> error;     // the line that says a value is not known
};

// What the switch's value asks for (null: the variable is not set). "auto",
// an empty value and none choose by the desktop's GL; "composited" and
// "software" force that path; anything else is an error line and chooses
// by the GL too.
RenderingSwitch read_rendering_switch(const char* value);

// The line written once at start, e.g. "pelko: drawing the page with
// compositing (hardware GL: Mesa Intel(R) UHD Graphics 620)".
std::string rendering_line(RenderingPath path, std::string_view reason);

// The line said at start, and whenever a compositing manager comes or goes,
// of what the window shows of the soft, translucent looks painted beside the
// page (shadows, the glow and the dots): without a compositing manager the X
// server cannot blend them with the desktop, and they are left out.
std::string translucency_line(bool blended);

}  // namespace pelko::framework
