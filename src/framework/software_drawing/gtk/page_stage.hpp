#pragma once
// What a window holds: the page's view, laid out a row or two taller than the
// window; the rows below the window's bottom edge are never seen. Changing
// its height between the two makes WebKit paint the whole page into a new
// store (see stale_pixel_sweeper.hpp) while nothing the page shows moves on
// screen.
#include <gtk/gtk.h>

namespace pelko::framework::software_drawing::gtk {

class PageStage {
 public:
  explicit PageStage(GtkWidget* view);
  ~PageStage();
  PageStage(const PageStage&) = delete;
  PageStage& operator=(const PageStage&) = delete;

  // The container to put in the window.
  GtkWidget* widget() const { return overlay_; }
  // Main thread: the view takes its other height, and with it a new store.
  void rebuild_view();

 private:
  static gboolean on_child_position(GtkOverlay* overlay, GtkWidget* child, GdkRectangle* out,
                                    gpointer self);

  GtkWidget* overlay_;
  GtkWidget* view_;
  int rows_below_ = 1;  // the view's rows below the window: 1 or 2
};

}  // namespace pelko::framework::software_drawing::gtk
