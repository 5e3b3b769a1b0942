// The override-redirect window that keeps itself above the managed windows.
#include "framework/gtk/overlay_window.hpp"

#include <gdk/gdkx.h>

#include <utility>

#include "framework/entry_guard.hpp"
#include "framework/gtk/root_events.hpp"

namespace pelko::framework::gtk {
namespace {

Display* xdisplay_of(GtkWidget* widget) {
  return GDK_DISPLAY_XDISPLAY(gtk_widget_get_display(widget));
}

::Window xid_of(GtkWidget* widget) {
  GdkWindow* window = gtk_widget_get_window(widget);
  return window == nullptr ? None : GDK_WINDOW_XID(window);
}

// What mutter does with an unmanaged window's frame counter and with one that
// covers the screen keeps it, at times, from seeing the overlay's input
// region: it then takes clicks on the windows below for clicks on the overlay
// and no longer focuses them. Both are of no use to the overlay.
void keep_input_region_seen(GdkWindow* window) {
  // The toolkit counts each frame on this property and, with frame sync on,
  // waits for the compositor's answer to each; mutter holds back the window's
  // updates (its input region among them) while a frame is open, and after
  // another unmanaged window came and went, for good. Without the property
  // the compositor knows no counter, and without frame sync the toolkit waits
  // for none.
  gdk_x11_window_set_frame_sync_enabled(window, FALSE);
  gdk_property_delete(window, gdk_atom_intern_static_string("_NET_WM_SYNC_REQUEST_COUNTER"));
  // Mutter shows a window that covers the screen and redraws all of it often
  // without compositing it (the overlay is mostly transparent); 2 asks any
  // compositor to keep compositing it.
  const long keep_composited = 2;
  gdk_property_change(window, gdk_atom_intern_static_string("_NET_WM_BYPASS_COMPOSITOR"),
                      gdk_atom_intern_static_string("CARDINAL"), 32, GDK_PROP_MODE_REPLACE,
                      reinterpret_cast<const guchar*>(&keep_composited), 1);
}

}  // namespace

bool overlays_supported() {
  GdkDisplay* display = gdk_display_get_default();
  return display != nullptr && GDK_IS_X11_DISPLAY(display);
}

OverlayWindow::OverlayWindow(GtkWidget* window, GtkWidget* clicks, std::function<void()> on_close)
    : window_(window), on_close_(std::move(on_close)) {
  gtk_widget_realize(window_);
  GdkWindow* own = gtk_widget_get_window(window_);
  gdk_window_set_override_redirect(own, TRUE);
  keep_input_region_seen(own);
  // Close requests name the window itself, so they reach its own filter.
  gdk_window_add_filter(own, &OverlayWindow::on_root_event, this);

  root_ = gdk_screen_get_root_window(gtk_widget_get_screen(window_));
  hear_root_events(gtk_widget_get_screen(window_), SubstructureNotifyMask);
  gdk_window_add_filter(root_, &OverlayWindow::on_root_event, this);

  // Windows mapped since this one was created lie above it.
  g_signal_connect_swapped(
      window_, "map", G_CALLBACK(+[](OverlayWindow* self) noexcept { self->raise_soon(); }), this);
  focus_ = std::make_unique<OverlayFocus>(window_, clicks);
}

OverlayWindow::~OverlayWindow() {
  focus_.reset();
  if (raise_source_ != 0) g_source_remove(raise_source_);
  gdk_window_remove_filter(root_, &OverlayWindow::on_root_event, this);
  if (GdkWindow* own = gtk_widget_get_window(window_))
    gdk_window_remove_filter(own, &OverlayWindow::on_root_event, this);
  g_signal_handlers_disconnect_by_data(window_, this);
}

GdkFilterReturn OverlayWindow::on_root_event(GdkXEvent* xevent, GdkEvent*, gpointer data) {
  guard_entry([&] {
    auto* self = static_cast<OverlayWindow*>(data);
    const auto* event = static_cast<const XEvent*>(xevent);
    const ::Window own = xid_of(self->window_);
    const ::Window root = GDK_WINDOW_XID(self->root_);
    switch (event->type) {
      // Only managed windows count: menus and tooltips of other programs,
      // override-redirect like this one, may lie above it.
      case MapNotify:
        if (event->xmap.event == root && event->xmap.window != own &&
            !event->xmap.override_redirect)
          self->raise_soon();
        break;
      case ConfigureNotify:
        if (event->xconfigure.event == root && event->xconfigure.window != own &&
            event->xconfigure.window != root && !event->xconfigure.override_redirect)
          self->raise_soon();
        break;
      case CirculateNotify:
        if (event->xcirculate.event == root && event->xcirculate.window != own &&
            event->xcirculate.place == PlaceOnTop)
          self->raise_soon();
        break;
      case ClientMessage:
        if (event->xclient.window == own &&
            event->xclient.message_type ==
                gdk_x11_get_xatom_by_name_for_display(gtk_widget_get_display(self->window_),
                                                      "_NET_CLOSE_WINDOW") &&
            self->on_close_) {
          self->on_close_();
        }
        break;
      default:
        break;
    }
  });
  return GDK_FILTER_CONTINUE;
}

// Once per turn of the main loop however many windows moved: raising a
// window that is on top already changes nothing and costs the server nothing.
void OverlayWindow::raise_soon() {
  if (raise_source_ != 0) return;
  raise_source_ = g_idle_add(&OverlayWindow::on_raise, this);
}

gboolean OverlayWindow::on_raise(gpointer data) {
  auto* self = static_cast<OverlayWindow*>(data);
  self->raise_source_ = 0;
  guard_entry([self] {
    if (!gtk_widget_get_mapped(self->window_)) return;
    XRaiseWindow(xdisplay_of(self->window_), xid_of(self->window_));
  });
  return G_SOURCE_REMOVE;
}

void OverlayWindow::focus(guint32 time, bool escape_ends) {
  focus_->want(time, escape_ends);
}

void OverlayWindow::release_focus() {
  focus_->release();
}

}  // namespace pelko::framework::gtk
