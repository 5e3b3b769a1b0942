#include "platform/x11/workarea.hpp"

#include <X11/Xatom.h>

#include <string>

namespace pelko::platform::x11 {
namespace {

std::vector<long> cardinal_property(Display* display, const char* name) {
  std::vector<long> out;
  const Atom property = XInternAtom(display, name, True);
  if (property == None) return out;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 4096, False, XA_CARDINAL,
                         &type, &format, &count, &after, &data) == Success &&
      data != nullptr) {
    if (type == XA_CARDINAL && format == 32) {
      auto* values = reinterpret_cast<long*>(data);
      out.assign(values, values + count);
    }
    XFree(data);
  }
  return out;
}

}  // namespace

std::vector<Rect> read_work_rects(Display* display) {
  std::vector<Rect> out;
  if (display == nullptr) return out;
  const auto current = cardinal_property(display, "_NET_CURRENT_DESKTOP");
  const long desktop = current.empty() ? 0 : current[0];
  auto values = cardinal_property(display, ("_GTK_WORKAREAS_D" + std::to_string(desktop)).c_str());
  if (values.size() < 4) {
    const auto all = cardinal_property(display, "_NET_WORKAREA");
    const std::size_t at = static_cast<std::size_t>(desktop) * 4;
    if (all.size() >= at + 4) values.assign(all.begin() + at, all.begin() + at + 4);
  }
  for (std::size_t i = 0; i + 3 < values.size(); i += 4) {
    out.push_back({static_cast<int>(values[i]), static_cast<int>(values[i + 1]),
                   static_cast<int>(values[i + 2]), static_cast<int>(values[i + 3])});
  }
  return out;
}

}  // namespace pelko::platform::x11
