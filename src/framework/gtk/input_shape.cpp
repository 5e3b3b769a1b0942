// Setting a window's X input shape.
#include "framework/gtk/input_shape.hpp"

#include <X11/extensions/shape.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <limits>

namespace pelko::framework::gtk {
namespace {

// The protocol's rectangles hold 16-bit positions and sizes.
XRectangle to_x_rectangle(const PhysicalRect& rect) {
  using Position = std::numeric_limits<short>;
  using Size = std::numeric_limits<unsigned short>;
  return XRectangle{
      static_cast<short>(std::clamp<std::int32_t>(rect.x, Position::min(), Position::max())),
      static_cast<short>(std::clamp<std::int32_t>(rect.y, Position::min(), Position::max())),
      static_cast<unsigned short>(std::min<std::uint32_t>(rect.width, Size::max())),
      static_cast<unsigned short>(std::min<std::uint32_t>(rect.height, Size::max())),
  };
}

}  // namespace

// Set on the X window itself, in device pixels: through the toolkit it would
// be in logical pixels, and rounded to them.
void set_input_shape(GtkWidget* window, const std::optional<std::vector<PhysicalRect>>& region) {
  GdkWindow* gdk_window = gtk_widget_get_window(window);
  if (gdk_window == nullptr || !GDK_IS_X11_WINDOW(gdk_window)) return;
  GdkDisplay* display = gdk_window_get_display(gdk_window);
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  const ::Window xid = GDK_WINDOW_XID(gdk_window);
  // The window may be gone by the time the server reads this.
  gdk_x11_display_error_trap_push(display);
  if (region) {
    std::vector<XRectangle> rects;
    rects.reserve(region->size());
    for (const auto& rect : *region)
      rects.push_back(to_x_rectangle(rect));
    XShapeCombineRectangles(xdisplay, xid, ShapeInput, 0, 0, rects.data(),
                            static_cast<int>(rects.size()), ShapeSet, Unsorted);
  } else {
    XShapeCombineMask(xdisplay, xid, ShapeInput, 0, 0, None, ShapeSet);
  }
  gdk_x11_display_error_trap_pop_ignored(display);
  gdk_display_flush(display);
}

}  // namespace pelko::framework::gtk
