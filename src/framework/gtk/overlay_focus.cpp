// Taking the keyboard focus for an overlay and giving it back.
#include "framework/gtk/overlay_focus.hpp"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

#include <utility>

#include "framework/entry_guard.hpp"

namespace pelko::framework::gtk {
namespace {

// A press's own event reaches this window right behind the raw one; the
// check waits that long.
constexpr guint kPressSettleMs = 40;

// The buttons a wheel presses: up, down, left, right.
constexpr int kFirstWheelButton = 4;
constexpr int kLastWheelButton = 7;

// Whether an X time (32 bits, wrapping) is later than another.
bool later(guint32 time, guint32 than) {
  return static_cast<gint32>(time - than) > 0;
}

// A focus-out (its mode and detail) that says the focus went to another
// window, not into one of ours, nor for the length of a grab (a global
// shortcut's, say). XInput2's values are the core protocol's.
bool focus_left(int mode, int detail) {
  const bool real = mode == NotifyNormal || mode == NotifyWhileGrabbed;
  const bool away = detail == NotifyAncestor || detail == NotifyVirtual ||
                    detail == NotifyNonlinear || detail == NotifyNonlinearVirtual;
  return real && away;
}

}  // namespace

OverlayFocus::OverlayFocus(GtkWidget* window, GtkWidget* clicks)
    : window_(window),
      clicks_(clicks),
      xid_(GDK_WINDOW_XID(gtk_widget_get_window(window))),
      escape_hand_back_(xid_) {
  int event = 0;
  int error = 0;
  if (!XQueryExtension(GDK_DISPLAY_XDISPLAY(gtk_widget_get_display(window_)), "XInputExtension",
                       &input_extension_, &event, &error)) {
    input_extension_ = -1;
  }
  gdk_window_add_filter(nullptr, &OverlayFocus::on_any_event, this);
  g_signal_connect(window_, "unmap", G_CALLBACK(&OverlayFocus::on_unmap), this);
}

OverlayFocus::~OverlayFocus() {
  if (press_check_source_ != 0) g_source_remove(press_check_source_);
  gdk_window_remove_filter(nullptr, &OverlayFocus::on_any_event, this);
  g_signal_handlers_disconnect_by_data(window_, this);
}

void OverlayFocus::want(guint32 time, bool escape_ends) {
  wanted_ = true;
  escape_ends_ = escape_ends;
  if (!escape_ends) escape_hand_back_.disarm();
  take(time);
}

void OverlayFocus::release() {
  wanted_ = false;
  give_back(user_time_);
}

void OverlayFocus::on_unmap(GtkWidget*, gpointer data) {
  guard_entry([&] {
    auto* self = static_cast<OverlayFocus*>(data);
    self->give_back(self->user_time_);
  });
}

// The toolkit hears the pointer and the focus through XInput2 where the
// server has it, and has fetched those events' data already. A raw press
// comes before the press's own event, on the same connection.
GdkFilterReturn OverlayFocus::on_any_event(GdkXEvent* xevent, GdkEvent*, gpointer data) {
  guard_entry([&] {
    auto* self = static_cast<OverlayFocus*>(data);
    const auto* event = static_cast<const XEvent*>(xevent);
    if (event->type == ButtonPress) {
      if (self->is_own(event->xbutton.window)) self->on_own_press(event->xbutton.time);
      return;
    }
    if (event->type == KeyPress) {
      self->on_own_key(event->xkey.window, event->xkey.keycode, event->xkey.time);
      return;
    }
    if (event->type == FocusOut) {
      if (self->holding_ && event->xfocus.window == self->xid_)
        self->on_focus_out(event->xfocus.serial, event->xfocus.mode, event->xfocus.detail);
      return;
    }
    if (event->type != GenericEvent || event->xcookie.extension != self->input_extension_ ||
        event->xcookie.data == nullptr) {
      return;
    }
    switch (event->xcookie.evtype) {
      case XI_ButtonPress: {
        const auto* press = static_cast<const XIDeviceEvent*>(event->xcookie.data);
        if (self->is_own(press->event)) self->on_own_press(press->time);
        break;
      }
      case XI_KeyPress: {
        const auto* press = static_cast<const XIDeviceEvent*>(event->xcookie.data);
        self->on_own_key(press->event, static_cast<unsigned>(press->detail), press->time);
        break;
      }
      case XI_FocusOut: {
        const auto* out = static_cast<const XIFocusOutEvent*>(event->xcookie.data);
        if (self->holding_ && out->event == self->xid_)
          self->on_focus_out(out->serial, out->mode, out->detail);
        break;
      }
      case XI_RawKeyPress:
      case XI_RawButtonPress: {
        const auto* raw = static_cast<const XIRawEvent*>(event->xcookie.data);
        if (!self->holding_) break;
        // A wheel step over another window scrolls it; it does not ask for the keyboard.
        const bool button = event->xcookie.evtype == XI_RawButtonPress;
        if (button && raw->detail >= kFirstWheelButton && raw->detail <= kLastWheelButton) break;
        self->on_raw_press(button, raw->time);
        break;
      }
      default:
        break;
    }
  });
  return GDK_FILTER_CONTINUE;
}

// A press read after an Escape that came later and gave the focus back
// (the main thread was busy) is no reason to take it again.
void OverlayFocus::on_own_press(guint32 time) {
  pressed_here_ = true;
  if (holding_ && (user_time_ == 0 || later(time, user_time_))) user_time_ = time;
  const guint32 handed_back = escape_hand_back_.handed_back_at();
  if (wanted_ && (handed_back == 0 || later(time, handed_back))) take(time);
}

// Only a key the overlay itself has: one in a popup of its page (a
// drop-down's list) closes that popup alone. While open, that popup holds
// the keyboard by a grab of this connection's, and the server still reports
// its keys on the focused overlay.
void OverlayFocus::on_own_key(unsigned long window, unsigned keycode, guint32 time) {
  if (!holding_ || !escape_ends_) return;
  GdkDisplay* display = gtk_widget_get_display(window_);
  GdkWindow* target = gdk_x11_window_lookup_for_display(display, window);
  if (target == nullptr || gdk_window_get_toplevel(target) != gtk_widget_get_window(window_))
    return;
  GdkDevice* keyboard = gdk_seat_get_keyboard(gdk_display_get_default_seat(display));
  if (keyboard != nullptr && gdk_display_device_is_grabbed(display, keyboard)) return;
  if (XkbKeycodeToKeysym(GDK_DISPLAY_XDISPLAY(display), static_cast<KeyCode>(keycode), 0, 0) !=
      XK_Escape)
    return;
  give_back(time);
}

// One that was sent before the focus was taken is old news.
void OverlayFocus::on_focus_out(unsigned long serial, int mode, int detail) {
  if (focus_left(mode, detail) && static_cast<long>(serial - taken_serial_) >= 0) stop_holding();
}

void OverlayFocus::on_raw_press(bool button, guint32 time) {
  if (user_time_ == 0 || later(time, user_time_)) user_time_ = time;
  if (!button) return;
  pressed_here_ = false;
  if (press_check_source_ == 0)
    press_check_source_ = g_timeout_add(kPressSettleMs, &OverlayFocus::on_press_settled, this);
}

gboolean OverlayFocus::on_press_settled(gpointer data) {
  auto* self = static_cast<OverlayFocus*>(data);
  self->press_check_source_ = 0;
  guard_entry([self] {
    if (!self->pressed_here_) self->give_back(self->user_time_);
  });
  return G_SOURCE_REMOVE;
}

bool OverlayFocus::is_own(unsigned long window) const {
  return window != None && window != PointerRoot &&
         gdk_x11_window_lookup_for_display(gtk_widget_get_display(window_), window) != nullptr;
}

// Asking who has the focus is the one round trip to the X server; when the
// focus is held already, it is asked again without one.
void OverlayFocus::take(guint32 time) {
  if (!gtk_widget_get_mapped(window_)) return;
  GdkDisplay* display = gtk_widget_get_display(window_);
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  const bool first = !holding_;
  if (first) {
    ::Window focused = None;
    int revert = 0;
    XGetInputFocus(xdisplay, &focused, &revert);
    lent_by_ = focused == PointerRoot || is_own(focused) ? None : focused;
    holding_ = true;
    user_time_ = 0;
  }
  // Asked again while held, it is taken at the time of the latest press: the
  // server would drop a give-back stamped before the time of the last take.
  if (time == 0) time = user_time_;
  taken_serial_ = NextRequest(xdisplay);
  // The window may be unmapped by the time the server sees this.
  gdk_x11_display_error_trap_push(display);
  XSetInputFocus(xdisplay, xid_, RevertToPointerRoot, time == 0 ? CurrentTime : time);
  gdk_x11_display_error_trap_pop_ignored(display);
  // Heard from now on, every press comes after the focus was taken.
  if (first) watch_presses(true);
  if (escape_ends_ && lent_by_ != None)
    escape_hand_back_.arm(lent_by_);
  else
    escape_hand_back_.disarm();
  gdk_display_flush(display);
  if (gtk_window_get_focus(GTK_WINDOW(window_)) == nullptr) gtk_widget_grab_focus(clicks_);
}

void OverlayFocus::give_back(guint32 time) {
  if (!holding_) return;
  const ::Window lender = lent_by_;
  stop_holding();
  if (lender != None && set_focus_checked(lender, time)) return;
  // The lender has gone, or there was none.
  const ::Window active = manager_active_window();
  if (active != None && set_focus_checked(active, time)) return;
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(gtk_widget_get_display(window_));
  XSetInputFocus(xdisplay, PointerRoot, RevertToPointerRoot, time == 0 ? CurrentTime : time);
  gdk_display_flush(gtk_widget_get_display(window_));
}

void OverlayFocus::stop_holding() {
  holding_ = false;
  lent_by_ = None;
  escape_hand_back_.disarm();
  watch_presses(false);
  if (press_check_source_ != 0) {
    g_source_remove(press_check_source_);
    press_check_source_ = 0;
  }
}

// One round trip: it answers whether the window could take the focus (it
// may have gone, or been unmapped).
bool OverlayFocus::set_focus_checked(unsigned long window, guint32 time) {
  GdkDisplay* display = gtk_widget_get_display(window_);
  gdk_x11_display_error_trap_push(display);
  XSetInputFocus(GDK_DISPLAY_XDISPLAY(display), window, RevertToPointerRoot,
                 time == 0 ? CurrentTime : time);
  return gdk_x11_display_error_trap_pop(display) == Success;
}

// The manager's active window (EWMH), unless it is this one.
unsigned long OverlayFocus::manager_active_window() {
  GdkDisplay* display = gtk_widget_get_display(window_);
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  ::Window active = None;
  gdk_x11_display_error_trap_push(display);
  if (XGetWindowProperty(xdisplay, DefaultRootWindow(xdisplay),
                         gdk_x11_get_xatom_by_name_for_display(display, "_NET_ACTIVE_WINDOW"), 0, 1,
                         False, XA_WINDOW, &type, &format, &items, &after, &data) == Success &&
      data != nullptr && type == XA_WINDOW && format == 32 && items == 1) {
    active = *reinterpret_cast<const ::Window*>(data);
  }
  gdk_x11_display_error_trap_pop_ignored(display);
  if (data != nullptr) XFree(data);
  return is_own(active) ? None : active;
}

// Raw presses reach the root window's listeners wherever they go: their
// times, and whether a button press went here (its own event follows).
void OverlayFocus::watch_presses(bool watch) {
  if (input_extension_ < 0) return;
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  if (watch) {
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawButtonPress);
  }
  // The toolkit's own selections on the root window are for all devices,
  // this one for the master devices: neither replaces the other.
  XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(gtk_widget_get_display(window_));
  XISelectEvents(xdisplay, DefaultRootWindow(xdisplay), &mask, 1);
}

}  // namespace pelko::framework::gtk
