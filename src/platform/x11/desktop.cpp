// The desktop read over each thread's own X connection.
#include "platform/x11/desktop.hpp"
#include "platform/x11/display.hpp"
#include "platform/x11/monitors.hpp"
#include "platform/x11/pointer.hpp"
#include "platform/x11/workarea.hpp"

namespace pelko::platform::x11 {
namespace {

// Keeps no state of its own: each query runs over the calling thread's connection. For a work area
// it reads the monitors, picks the one nearest the point and clips the published work rectangles
// to it. A monitor that none of them overlaps is answered whole, so none means no connection or no
// monitor.
class X11Desktop : public Desktop {
 public:
  std::optional<platform::x11::PointerState> pointer() override {
    return platform::x11::query_pointer(platform::x11::thread_display());
  }

  std::optional<platform::x11::Rect> work_area_near(int x, int y) override {
    Display* display = platform::x11::thread_display();
    if (display == nullptr) return std::nullopt;
    const auto monitors = platform::x11::read_monitors(display);
    const auto monitor = platform::x11::monitor_nearest(monitors, x, y);
    if (!monitor) return std::nullopt;
    return platform::x11::work_rect_for_monitor(*monitor, platform::x11::read_work_rects(display));
  }
};

}  // namespace

std::shared_ptr<Desktop> make_x11_desktop() {
  return std::make_shared<X11Desktop>();
}

}  // namespace pelko::platform::x11
