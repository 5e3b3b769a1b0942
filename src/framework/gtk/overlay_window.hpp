#pragma once
// A top-level window that no window manager manages: an override-redirect X
// window that keeps itself above the managed windows and takes the keyboard
// focus itself.
//
// A window manager that frames the overlay puts a window of its own, sized
// like the overlay, around it; clicks that the overlay's empty input shape
// lets through land on that frame instead of the desktop beneath, unless the
// manager copies the input shape to its frame (some do, many do not). An
// override-redirect window is never framed, by any window manager, and
// appears in no taskbar or pager and on every desktop. What the manager would
// have done for it is done here: the window is raised again whenever a
// managed window is mapped or restacked, it takes the focus when clicked or
// asked to, and a close request sent to the root window for it (the
// desktop's "close window" command) reaches it as the manager's would.
//
// The focus is borrowed behind the manager's back: many managers go on
// thinking the window that had it still has it, and would not give it back
// when that window is clicked. So a click anywhere else gives the focus
// back to the window it was taken from.
#include <gtk/gtk.h>

#include <functional>

namespace pelko::framework::gtk {

class OverlayWindow {
 public:
  // window: a top-level not yet shown; clicks: the widget that receives the
  // window's clicks. on_close: a close was requested for the window.
  OverlayWindow(GtkWidget* window, GtkWidget* clicks, std::function<void()> on_close);
  ~OverlayWindow();
  OverlayWindow(const OverlayWindow&) = delete;
  OverlayWindow& operator=(const OverlayWindow&) = delete;

  // Main thread: gives the window the keyboard focus (time: the X time of
  // the user action, or 0 for now).
  void focus(guint32 time);

 private:
  static GdkFilterReturn on_root_event(GdkXEvent* xevent, GdkEvent*, gpointer self);
  static GdkFilterReturn on_any_event(GdkXEvent* xevent, GdkEvent*, gpointer self);
  static gboolean on_press(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean on_raise(gpointer self);
  static gboolean on_press_settled(gpointer self);
  void raise_soon();
  void hear_presses_everywhere();
  bool has_focus() const;
  void hand_back_focus();

  GtkWidget* window_;
  GtkWidget* clicks_;
  std::function<void()> on_close_;
  GdkWindow* root_ = nullptr;
  gulong press_handler_ = 0;
  guint raise_source_ = 0;
  int input_extension_ = -1;   // XInput2's opcode; -1 without it
  unsigned long lent_by_ = 0;  // the X window the focus was taken from
  bool pressed_here_ = false;  // the last press reached this window
  guint press_check_source_ = 0;
};

// Whether windows of this display can be overlays (an X11 display).
bool overlays_supported();

}  // namespace pelko::framework::gtk
