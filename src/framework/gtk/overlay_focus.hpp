#pragma once
// The keyboard focus of an overlay window: taken while the page needs typing,
// given back to the window it was taken from as soon as it does not.
//
// No window manager gives the focus to a window it does not manage, so the
// overlay takes it itself (XSetInputFocus) and notes from whom. Many managers
// go on thinking that window has the focus, and would neither give it back
// nor focus that window again when it is clicked. So the focus goes back
// when the page no longer needs typing (a typing view closed), when the
// overlay is hidden, and when the mouse is pressed anywhere but on the
// overlay while it holds the focus and the manager has not moved it.
//
// Every press that reaches one of this program's own windows keeps it: the
// overlay, and the popups of its page (a drop-down's list, a context menu),
// whatever the button (a wheel step too). The toolkit turns wheel presses
// into scroll events and popups are windows of their own, so presses are
// told apart from the X server's events for the window, not the widget's.
//
// It goes back with XSetInputFocus too, which every manager follows; a
// request to the manager (_NET_ACTIVE_WINDOW) is ignored by those that think
// that window is active already. Its time is that of the user's last key or
// button press since the focus was taken (the one that ended the need), so
// the X server drops it when the manager moved the focus after that press.
// A window that has gone meanwhile is replaced by the manager's active
// window, else the focus follows the pointer.
//
// A page that closes what it types in on Escape says so as it asks for the
// focus: the focus then goes back as that key reaches the overlay, before
// the page has had the key. On a loaded machine the page takes tens to
// hundreds of milliseconds to close and say so, and the keys typed meanwhile
// would reach the overlay and be lost. The key goes on to the page all the
// same, which still closes and releases; until it does, a click on the
// overlay takes the focus again. The main thread itself may be that busy
// when the key comes, so a thread of its own gives the focus back as the
// key arrives (escape_hand_back.hpp); the main thread does it again as it
// reads the key, which changes nothing when it is back already.
#include <gtk/gtk.h>

#include "framework/gtk/escape_hand_back.hpp"

namespace pelko::framework::gtk {

class OverlayFocus {
 public:
  // window: the overlay, realized; clicks: the widget that takes the
  // toolkit's own focus.
  OverlayFocus(GtkWidget* window, GtkWidget* clicks);
  ~OverlayFocus();
  OverlayFocus(const OverlayFocus&) = delete;
  OverlayFocus& operator=(const OverlayFocus&) = delete;

  // The page needs typing: the focus is taken now (time: the X time of the
  // user action, 0 for now) and again whenever the window is clicked.
  // escape_ends: an Escape pressed in the window gives it back.
  void want(guint32 time, bool escape_ends);
  // The page no longer needs typing: the focus goes back, if it is still here.
  void release();

 private:
  static void on_unmap(GtkWidget*, gpointer self);
  static GdkFilterReturn on_any_event(GdkXEvent* xevent, GdkEvent*, gpointer self);
  static gboolean on_press_settled(gpointer self);
  void on_focus_out(unsigned long serial, int mode, int detail);
  void on_raw_press(bool button, guint32 time);
  void on_own_press(guint32 time);
  void on_own_key(unsigned long window, unsigned keycode, guint32 time);
  void take(guint32 time);
  void give_back(guint32 time);
  void stop_holding();
  void watch_presses(bool watch);
  bool set_focus_checked(unsigned long window, guint32 time);
  unsigned long manager_active_window();
  bool is_own(unsigned long window) const;

  GtkWidget* window_;
  GtkWidget* clicks_;
  unsigned long xid_;
  int input_extension_ = -1;  // XInput2's opcode; -1 without it
  bool wanted_ = false;
  bool escape_ends_ = false;
  // The focus was taken and has not been seen going elsewhere since.
  bool holding_ = false;
  unsigned long taken_serial_ = 0;  // the request that took it
  unsigned long lent_by_ = 0;       // the X window it was taken from, or none
  guint32 user_time_ = 0;           // the latest press seen while holding; 0: none
  bool pressed_here_ = false;       // the last press reached one of our windows
  guint press_check_source_ = 0;
  EscapeHandBack escape_hand_back_;
};

}  // namespace pelko::framework::gtk
