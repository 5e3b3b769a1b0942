// Reading each monitor's free area from the window manager's properties.
#include "platform/x11/workarea.hpp"

#include <X11/Xatom.h>

#include <climits>
#include <string>

#include "platform/x11/property.hpp"

namespace pelko::platform::x11 {
namespace {

std::optional<Property> root_cardinals(Display* display, const char* name) {
  return Property::read(display, DefaultRootWindow(display), existing_atom(display, name),
                        {.type = XA_CARDINAL});
}

// x, y, width, height as published; a rectangle no screen can have (a size
// beyond the int range) is left out.
std::optional<Rect> rect_of(const std::vector<std::uint32_t>& v) {
  if (v[2] > INT_MAX || v[3] > INT_MAX) return std::nullopt;
  return Rect{static_cast<std::int32_t>(v[0]), static_cast<std::int32_t>(v[1]),
              static_cast<int>(v[2]), static_cast<int>(v[3])};
}

}  // namespace

std::vector<Rect> read_work_rects(Display* display) {
  std::vector<Rect> out;
  if (display == nullptr) return out;
  const auto current = root_cardinals(display, "_NET_CURRENT_DESKTOP");
  const std::uint32_t desktop = current ? current->item32(0).value_or(0) : 0;

  const auto per_monitor =
      root_cardinals(display, ("_GTK_WORKAREAS_D" + std::to_string(desktop)).c_str());
  for (std::size_t i = 0; per_monitor; ++i) {
    const auto group = per_monitor->group32(i, 4);
    if (!group) break;
    if (auto rect = rect_of(*group)) out.push_back(*rect);
  }
  if (!out.empty()) return out;

  const auto all = root_cardinals(display, "_NET_WORKAREA");
  if (auto group = all ? all->group32(desktop, 4) : std::nullopt) {
    if (auto rect = rect_of(*group)) out.push_back(*rect);
  }
  return out;
}

}  // namespace pelko::platform::x11
