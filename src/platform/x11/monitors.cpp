#include "platform/x11/monitors.hpp"

#include <X11/extensions/Xrandr.h>

#include <algorithm>

#include "core/text.hpp"

namespace pelko::platform::x11 {
namespace {

long overlap(const MonitorRect& m, int x, int y, unsigned width, unsigned height) {
  const long left = std::max<long>(m.x, x);
  const long top = std::max<long>(m.y, y);
  const long right = std::min<long>(long(m.x) + m.width, long(x) + width);
  const long bottom = std::min<long>(long(m.y) + m.height, long(y) + height);
  if (right <= left || bottom <= top) return 0;
  return (right - left) * (bottom - top);
}

}  // namespace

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
      if (monitors[i].name != None) {
        if (char* name = XGetAtomName(display, monitors[i].name)) {
          rect.name = lossy_utf8(name);
          XFree(name);
        }
      }
      rect.x = monitors[i].x;
      rect.y = monitors[i].y;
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
  const bool any_primary =
      std::any_of(out.begin(), out.end(), [](const MonitorRect& m) { return m.primary; });
  if (!any_primary) {
    for (auto& monitor : out) {
      if (overlap(monitor, 0, 0, 1, 1) > 0) {
        monitor.primary = true;
        break;
      }
    }
  }
  return out;
}

std::optional<MonitorRect> primary_of(const std::vector<MonitorRect>& monitors) {
  for (const auto& monitor : monitors) {
    if (monitor.primary) return monitor;
  }
  return std::nullopt;
}

std::optional<MonitorRect> monitor_for_rect(const std::vector<MonitorRect>& monitors, int x, int y,
                                            unsigned width, unsigned height) {
  std::optional<MonitorRect> best;
  long best_area = 0;
  for (const auto& monitor : monitors) {
    const long area = overlap(monitor, x, y, std::max(width, 1u), std::max(height, 1u));
    if (area > best_area) {
      best_area = area;
      best = monitor;
    }
  }
  return best;
}

}  // namespace pelko::platform::x11
