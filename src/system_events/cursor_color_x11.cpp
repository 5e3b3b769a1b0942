// Reading the pixel under the pointer from the X server.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

#include "platform/x11/display.hpp"
#include "platform/x11/pointer.hpp"
#include "system_events/cursor_color.hpp"

namespace pelko::system_events {
namespace {

struct DestroyImage {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

}  // namespace

Expected<std::string> pick_cursor_color() {
  Display* display = platform::x11::thread_display();
  auto pointer = platform::x11::query_pointer(display);
  if (!pointer) return fail("GetCursorPos failed");
  const ::Window root = DefaultRootWindow(display);
  XWindowAttributes screen{};
  if (!XGetWindowAttributes(display, root, &screen) || screen.visual == nullptr ||
      (screen.visual->c_class != TrueColor && screen.visual->c_class != DirectColor)) {
    return fail("GetDC failed");
  }
  // The root window holds what the screen shows, a compositor's drawing included.
  std::unique_ptr<XImage, DestroyImage> image(
      XGetImage(display, root, pointer->x, pointer->y, 1, 1, AllPlanes, ZPixmap));
  if (!image) return fail("GetPixel failed");
  return hex_color(rgb_from_pixel(XGetPixel(image.get(), 0, 0), screen.visual->red_mask,
                                  screen.visual->green_mask, screen.visual->blue_mask));
}

}  // namespace pelko::system_events
