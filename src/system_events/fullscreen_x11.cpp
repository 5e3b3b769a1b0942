// Whether another program's window is full screen in front: the active
// window asks for full screen (_NET_WM_STATE_FULLSCREEN), or covers a whole
// monitor as games without a window manager's help do. Our own windows never
// count: the overlay covers its monitor by design.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "platform/x11/display.hpp"
#include "platform/x11/monitors.hpp"
#include "platform/x11/property.hpp"
#include "system_events/system_monitors.hpp"

namespace pelko::system_events {
namespace {

using platform::x11::existing_atom;
using platform::x11::Property;

std::vector<std::uint32_t> items(Display* display, ::Window window, const char* name, Atom type) {
  auto property = Property::read(display, window, existing_atom(display, name), {.type = type});
  return property ? property->items32() : std::vector<std::uint32_t>{};
}

bool holds_atom(const std::vector<std::uint32_t>& atoms, Atom atom) {
  return atom != None && std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

bool covers_its_monitor(Display* display, ::Window window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) return false;
  int x = 0;
  int y = 0;
  ::Window child = 0;
  if (!XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child)) return false;
  return platform::x11::covers_a_monitor({x, y, attributes.width, attributes.height},
                                         platform::x11::read_monitors(display));
}

}  // namespace

bool is_fullscreen_app_active() {
  Display* display = platform::x11::thread_display();
  if (display == nullptr) return false;
  const auto active = items(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  if (active.empty() || active[0] == 0) return false;
  const auto window = static_cast<::Window>(active[0]);

  const auto pid = items(display, window, "_NET_WM_PID", XA_CARDINAL);
  if (!pid.empty() && pid[0] == static_cast<std::uint32_t>(getpid())) return false;
  // The desktop's own window (icons on the wallpaper) covers the monitor too.
  if (holds_atom(items(display, window, "_NET_WM_WINDOW_TYPE", XA_ATOM),
                 existing_atom(display, "_NET_WM_WINDOW_TYPE_DESKTOP"))) {
    return false;
  }
  if (holds_atom(items(display, window, "_NET_WM_STATE", XA_ATOM),
                 existing_atom(display, "_NET_WM_STATE_FULLSCREEN"))) {
    return true;
  }
  return covers_its_monitor(display, window);
}

}  // namespace pelko::system_events
