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
// managed window is mapped or restacked, it takes the keyboard focus while
// the page needs typing (framework/gtk/overlay_focus.hpp), and a close
// request sent to the root window for it (the desktop's "close window"
// command) reaches it as the manager's would.
#include <gtk/gtk.h>

#include <functional>
#include <memory>

#include "framework/gtk/overlay_focus.hpp"

namespace pelko::framework::gtk {

class OverlayWindow {
 public:
  // window: a top-level not yet shown; clicks: the widget that receives the
  // window's clicks. on_close: a close was requested for the window.
  OverlayWindow(GtkWidget* window, GtkWidget* clicks, std::function<void()> on_close);
  ~OverlayWindow();
  OverlayWindow(const OverlayWindow&) = delete;
  OverlayWindow& operator=(const OverlayWindow&) = delete;

  // Main thread: the page needs typing; the window takes the keyboard focus
  // now and whenever it is clicked (time: the X time of the user action, or
  // 0 for now). escape_ends: an Escape pressed in the window gives it back.
  void focus(guint32 time, bool escape_ends);
  // Main thread: the page no longer needs typing; the focus goes back.
  void release_focus();

 private:
  static GdkFilterReturn on_root_event(GdkXEvent* xevent, GdkEvent*, gpointer self);
  static gboolean on_raise(gpointer self);
  void raise_soon();

  GtkWidget* window_;
  std::function<void()> on_close_;
  GdkWindow* root_ = nullptr;
  guint raise_source_ = 0;
  std::unique_ptr<OverlayFocus> focus_;
};

// Whether windows of this display can be overlays (an X11 display).
bool overlays_supported();

}  // namespace pelko::framework::gtk
