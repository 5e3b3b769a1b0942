// The override-redirect window that keeps itself above the managed windows.
#include "framework/gtk/overlay_window.hpp"

#include <X11/extensions/XInput2.h>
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

// A press's own event reaches this window right behind the raw one; the
// check waits that long.
constexpr guint kPressSettleMs = 40;

}  // namespace

bool overlays_supported() {
  GdkDisplay* display = gdk_display_get_default();
  return display != nullptr && GDK_IS_X11_DISPLAY(display);
}

OverlayWindow::OverlayWindow(GtkWidget* window, GtkWidget* clicks, std::function<void()> on_close)
    : window_(window), clicks_(clicks), on_close_(std::move(on_close)) {
  gtk_widget_realize(window_);
  GdkWindow* own = gtk_widget_get_window(window_);
  gdk_window_set_override_redirect(own, TRUE);
  // Close requests name the window itself, so they reach its own filter.
  gdk_window_add_filter(own, &OverlayWindow::on_root_event, this);

  root_ = gdk_screen_get_root_window(gtk_widget_get_screen(window_));
  hear_root_events(gtk_widget_get_screen(window_), SubstructureNotifyMask);
  gdk_window_add_filter(root_, &OverlayWindow::on_root_event, this);

  press_handler_ =
      g_signal_connect(clicks_, "button-press-event", G_CALLBACK(&OverlayWindow::on_press), this);
  // Windows mapped since this one was created lie above it.
  g_signal_connect_swapped(
      window_, "map", G_CALLBACK(+[](OverlayWindow* self) noexcept { self->raise_soon(); }), this);
  hear_presses_everywhere();
}

// Raw button presses reach the root window's listeners wherever the press
// goes; whether it went here shows in the window's own press that follows.
void OverlayWindow::hear_presses_everywhere() {
  Display* display = xdisplay_of(window_);
  int event = 0;
  int error = 0;
  if (!XQueryExtension(display, "XInputExtension", &input_extension_, &event, &error)) {
    input_extension_ = -1;
    return;
  }
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawButtonPress);
  // The toolkit's own selections on the root window are for all devices,
  // this one for the master devices: neither replaces the other.
  XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
  XISelectEvents(display, GDK_WINDOW_XID(root_), &mask, 1);
  gdk_window_add_filter(nullptr, &OverlayWindow::on_any_event, this);
}

OverlayWindow::~OverlayWindow() {
  if (raise_source_ != 0) g_source_remove(raise_source_);
  if (press_check_source_ != 0) g_source_remove(press_check_source_);
  if (input_extension_ >= 0) gdk_window_remove_filter(nullptr, &OverlayWindow::on_any_event, this);
  gdk_window_remove_filter(root_, &OverlayWindow::on_root_event, this);
  if (GdkWindow* own = gtk_widget_get_window(window_))
    gdk_window_remove_filter(own, &OverlayWindow::on_root_event, this);
  g_signal_handlers_disconnect_by_data(window_, this);
  if (press_handler_ != 0 && g_signal_handler_is_connected(clicks_, press_handler_))
    g_signal_handler_disconnect(clicks_, press_handler_);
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

GdkFilterReturn OverlayWindow::on_any_event(GdkXEvent* xevent, GdkEvent*, gpointer data) {
  auto* self = static_cast<OverlayWindow*>(data);
  const auto* event = static_cast<const XEvent*>(xevent);
  // The toolkit has fetched the event's data already.
  if (event->type == GenericEvent && event->xcookie.extension == self->input_extension_ &&
      event->xcookie.evtype == XI_RawButtonPress && self->lent_by_ != None) {
    self->pressed_here_ = false;
    if (self->press_check_source_ == 0) {
      self->press_check_source_ =
          g_timeout_add(kPressSettleMs, &OverlayWindow::on_press_settled, self);
    }
  }
  return GDK_FILTER_CONTINUE;
}

gboolean OverlayWindow::on_press_settled(gpointer data) {
  auto* self = static_cast<OverlayWindow*>(data);
  self->press_check_source_ = 0;
  guard_entry([self] {
    if (!self->pressed_here_) self->hand_back_focus();
  });
  return G_SOURCE_REMOVE;
}

gboolean OverlayWindow::on_press(GtkWidget*, GdkEventButton* event, gpointer data) {
  guard_entry([&] {
    auto* self = static_cast<OverlayWindow*>(data);
    self->pressed_here_ = true;
    self->focus(event->time);
  });
  return FALSE;  // the click goes on to the page
}

// Whether the X focus is on this window or on one of the toolkit's windows
// inside it (one round trip).
bool OverlayWindow::has_focus() const {
  GdkDisplay* display = gtk_widget_get_display(window_);
  ::Window focused = None;
  int revert = 0;
  XGetInputFocus(GDK_DISPLAY_XDISPLAY(display), &focused, &revert);
  return focused != None && focused != PointerRoot &&
         gdk_x11_window_lookup_for_display(display, focused) != nullptr;
}

void OverlayWindow::hand_back_focus() {
  const ::Window lender = std::exchange(lent_by_, None);
  // Unless the window manager has moved the focus on meanwhile.
  if (lender == None || !has_focus()) return;
  GdkDisplay* display = gtk_widget_get_display(window_);
  // The window may have gone meanwhile.
  gdk_x11_display_error_trap_push(display);
  XSetInputFocus(GDK_DISPLAY_XDISPLAY(display), lender, RevertToPointerRoot, CurrentTime);
  gdk_x11_display_error_trap_pop_ignored(display);
}

void OverlayWindow::focus(guint32 time) {
  if (!gtk_widget_get_mapped(window_)) return;
  GdkDisplay* display = gtk_widget_get_display(window_);
  ::Window focused = None;
  int revert = 0;
  XGetInputFocus(GDK_DISPLAY_XDISPLAY(display), &focused, &revert);
  if (focused != None && focused != PointerRoot &&
      gdk_x11_window_lookup_for_display(display, focused) == nullptr) {
    lent_by_ = focused;
  }
  // The window may be unmapped by the time the server sees this.
  gdk_x11_display_error_trap_push(display);
  XSetInputFocus(GDK_DISPLAY_XDISPLAY(display), xid_of(window_), RevertToParent,
                 time == 0 ? CurrentTime : time);
  gdk_x11_display_error_trap_pop_ignored(display);
  if (GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window_)); focus == nullptr)
    gtk_widget_grab_focus(clicks_);
}

}  // namespace pelko::framework::gtk
