#pragma once
// Tells when the screen changes: through RandR (a monitor's mode or place,
// monitors added or removed, another primary) or in the work area that the
// window manager publishes on the root window. A burst of changes (RandR's,
// then the window manager's answer to them) is told once, after it settles.
#include <X11/Xlib.h>
#include <gtk/gtk.h>

#include <functional>
#include <vector>

namespace pelko::framework::gtk {

class ScreenWatch {
 public:
  // Main thread. changed: called on the main thread.
  ScreenWatch(GdkScreen* screen, std::function<void()> changed);
  ~ScreenWatch();
  ScreenWatch(const ScreenWatch&) = delete;
  ScreenWatch& operator=(const ScreenWatch&) = delete;

 private:
  static void on_monitors_changed(GdkScreen*, gpointer self);
  static GdkFilterReturn on_root_event(GdkXEvent* xevent, GdkEvent*, gpointer self);
  static gboolean on_settled(gpointer self);
  void changed_soon();

  GdkScreen* screen_;
  GdkWindow* root_;
  std::function<void()> changed_;
  std::vector<Atom> work_area_atoms_;
  guint settle_source_ = 0;
};

}  // namespace pelko::framework::gtk
