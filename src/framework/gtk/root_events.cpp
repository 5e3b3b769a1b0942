// Asking for more of the root window's events on the toolkit's X connection.
#include "framework/gtk/root_events.hpp"

#include <gdk/gdkx.h>

namespace pelko::framework::gtk {

void hear_root_events(GdkScreen* screen, long mask) {
  Display* display = GDK_SCREEN_XDISPLAY(screen);
  const ::Window root = GDK_WINDOW_XID(gdk_screen_get_root_window(screen));
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, root, &attributes) == 0) return;
  XSelectInput(display, root, attributes.your_event_mask | mask);
}

}  // namespace pelko::framework::gtk
