// Reading the monitors through RandR.
#include "platform/x11/monitors.hpp"

#include <X11/extensions/Xrandr.h>

#include <algorithm>

#include "core/text.hpp"

namespace pelko::platform::x11 {

// Asks RandR for the active monitors and falls back to the default screen's full size when the
// extension is absent or yields no monitor. Both routes then pass through
// mark_origin_primary_if_none, which is where the fallback, built at the origin without the flag,
// becomes primary.
std::vector<MonitorRect> read_monitors(Display* display) {
  std::vector<MonitorRect> out;
  int event_base = 0;
  int error_base = 0;
  const Window root = DefaultRootWindow(display);
  if (XRRQueryExtension(display, &event_base, &error_base)) {
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count);
    for (int i = 0; monitors != nullptr && i < count; ++i) {
      MonitorRect rect;
      // A monitor without a name atom, or whose atom has no readable name, keeps an empty
      // optional.
      if (monitors[i].name != None) {
        if (char* name = XGetAtomName(display, monitors[i].name)) {
          rect.name = lossy_utf8(name);
          XFree(name);
        }
      }
      rect.x = monitors[i].x;
      rect.y = monitors[i].y;
      // Clamped before the cast, since a width of -1 would otherwise turn into 4294967295.
      rect.width = static_cast<unsigned>(std::max(0, monitors[i].width));
      rect.height = static_cast<unsigned>(std::max(0, monitors[i].height));
      rect.primary = monitors[i].primary != 0;
      out.push_back(std::move(rect));
    }
    if (monitors != nullptr) XRRFreeMonitors(monitors);
  }
  if (out.empty()) {
    const int screen = DefaultScreen(display);
    out.push_back(MonitorRect{std::nullopt, 0, 0,
                              static_cast<unsigned>(DisplayWidth(display, screen)),
                              static_cast<unsigned>(DisplayHeight(display, screen)), false});
  }
  mark_origin_primary_if_none(out);
  return out;
}

}  // namespace pelko::platform::x11
