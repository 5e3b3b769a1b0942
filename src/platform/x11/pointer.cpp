// Asking the X server where the pointer is.
#include "platform/x11/pointer.hpp"

namespace pelko::platform::x11 {

std::optional<PointerState> query_pointer(Display* display) {
  if (display == nullptr) return std::nullopt;
  ::Window root_return = 0;
  ::Window child_return = 0;
  int root_x = 0;
  int root_y = 0;
  int window_x = 0;
  int window_y = 0;
  unsigned mask = 0;
  if (!XQueryPointer(display, DefaultRootWindow(display), &root_return, &child_return, &root_x,
                     &root_y, &window_x, &window_y, &mask)) {
    return std::nullopt;  // the pointer is on another screen
  }
  return PointerState{root_x, root_y, (mask & Button1Mask) != 0};
}

}  // namespace pelko::platform::x11
