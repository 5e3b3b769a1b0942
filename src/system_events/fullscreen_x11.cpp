// Whether another program's window is full screen in front: the active
// window asks for full screen (_NET_WM_STATE_FULLSCREEN), or covers a whole
// monitor as games without a window manager's help do. Our own windows never
// count: the overlay covers its monitor by design. And the watch on the
// reports that can change it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "platform/x11/connection_wait.hpp"
#include "platform/x11/display.hpp"
#include "platform/x11/error_trap.hpp"
#include "platform/x11/ewmh.hpp"
#include "platform/x11/monitors.hpp"
#include "platform/x11/property.hpp"
#include "system_events/fullscreen_monitor.hpp"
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

bool is_fullscreen_window(Display* display, ::Window window) {
  const auto& atoms = platform::x11::ewmh_atoms(display);
  const bool fills_screen =
      holds_atom(display, window, atoms.net_wm_state,
                 platform::x11::existing_atom(display, "_NET_WM_STATE_FULLSCREEN")) ||
      covers_its_monitor(display, window);
  // The desktop's own window (icons on the wallpaper) covers the monitor too.
  if (!fills_screen || holds_atom(display, window, atoms.window_type, atoms.type_desktop)) {
    return false;
  }
  return platform::x11::ClientPids::query(display).pid_of(display, window) != getpid();
}

// Watches the root window for another active window, and the active window
// for its state and its size.
class X11FullscreenWatch : public FullscreenWatch {
 public:
  bool fullscreen() override {
    Display* display = platform::x11::thread_display();
    if (display == nullptr) return false;
    if (!watching_root_) {
      XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
      watching_root_ = true;
    }
    changed_ = false;
    (void)drain(display);
    const auto active = platform::x11::active_window(display);
    // Watched before it is read, so no change after the reading is missed.
    watch_active(display, active.value_or(None));
    return active && is_fullscreen_window(display, *active);
  }

  // Before the first look nothing is watched yet: only the time passes.
  bool wait(std::optional<std::chrono::milliseconds> timeout, bool watch) override {
    Display* display = watch && watching_root_ ? platform::x11::thread_display() : nullptr;
    return waiting_.wait(display, timeout, [&] {
      changed_ = drain(display) || changed_;
      return changed_;
    });
  }

  void wake() override { waiting_.wake(); }

 private:
  // The window manager may go on naming a window that is gone as the active
  // one, and X may give its id to a new window: a window is only taken as
  // watched once the server has accepted the watch.
  void watch_active(Display* display, ::Window window) {
    if (window == active_) return;
    // A window that is gone has dropped the watch with it; the error says only that.
    if (active_ != None) XSelectInput(display, active_, NoEventMask);
    active_ = None;
    if (window == None) return;
    platform::x11::ErrorTrap trap(display);
    XSelectInput(display, window, PropertyChangeMask | StructureNotifyMask);
    if (!trap.sync()) active_ = window;
  }

  // Takes in what the server has sent so far, without waiting for more;
  // answers whether any of it can change the answer.
  bool drain(Display* display) {
    const auto& atoms = platform::x11::ewmh_atoms(display);
    bool changed = false;
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      switch (event.type) {
        case PropertyNotify:
          changed =
              changed || event.xproperty.atom == atoms.active_window ||
              (event.xproperty.window == active_ && event.xproperty.atom == atoms.net_wm_state);
          break;
        case ConfigureNotify:
        case UnmapNotify:
          changed = changed || event.xany.window == active_;
          break;
        case DestroyNotify:
          if (event.xany.window != active_) break;
          // Its id may come back with another window, which is then watched anew.
          active_ = None;
          changed = true;
          break;
        default:
          break;
      }
    }
    return changed;
  }

  platform::x11::ConnectionWait waiting_;
  bool watching_root_ = false;
  bool changed_ = false;  // a report taken off the connection while waiting
  ::Window active_ = None;
};

}  // namespace

bool is_fullscreen_app_active() {
  Display* display = platform::x11::thread_display();
  const auto window = platform::x11::active_window(display);
  return window && is_fullscreen_window(display, *window);
}

std::unique_ptr<FullscreenWatch> make_x11_fullscreen_watch() {
  return std::make_unique<X11FullscreenWatch>();
}

}  // namespace pelko::system_events
