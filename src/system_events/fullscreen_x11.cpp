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
#include "platform/x11/ewmh.hpp"
#include "platform/x11/monitors.hpp"
#include "platform/x11/property.hpp"
#include "system_events/system_monitors.hpp"

namespace pelko::system_events {
namespace {

using platform::x11::Property;

bool holds_atom(Display* display, ::Window window, Atom property, Atom wanted) {
  if (wanted == None) return false;
  auto atoms = Property::read(display, window, property, {.type = XA_ATOM});
  if (!atoms) return false;
  const auto items = atoms->items32();
  return std::find(items.begin(), items.end(), wanted) != items.end();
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
  const auto window = platform::x11::active_window(display);
  if (!window) return false;
  const auto& atoms = platform::x11::ewmh_atoms(display);
  const bool fills_screen =
      holds_atom(display, *window, atoms.net_wm_state,
                 platform::x11::existing_atom(display, "_NET_WM_STATE_FULLSCREEN")) ||
      covers_its_monitor(display, *window);
  // The desktop's own window (icons on the wallpaper) covers the monitor too.
  if (!fills_screen || holds_atom(display, *window, atoms.window_type, atoms.type_desktop)) {
    return false;
  }
  return platform::x11::ClientPids::query(display).pid_of(display, *window) != getpid();
}

}  // namespace pelko::system_events
