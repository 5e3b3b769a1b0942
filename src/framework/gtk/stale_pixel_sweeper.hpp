#pragma once
// Keeps a transparent web view free of old pixels.
//
// Without compositing, this WebKit merges each repainted area into the view's
// backing store by drawing over what is there, so where something on the
// transparent page shrank or moved away its old pixels stay on screen (a
// collapsed panel's outline, the trail of a walking pet). Repainting does not
// clear them; only a new backing store does, and WebKit makes one when the
// view changes size. So when the redrawn areas show that something moved
// (StaleAreaTracker), the view is narrowed by one pixel for a moment, which
// has the whole page painted anew into a fresh store.
#include <gtk/gtk.h>

#include "framework/stale_area_tracker.hpp"

namespace pelko::framework::gtk {

class StalePixelSweeper {
 public:
  explicit StalePixelSweeper(GtkWidget* view);
  ~StalePixelSweeper();
  StalePixelSweeper(const StalePixelSweeper&) = delete;
  StalePixelSweeper& operator=(const StalePixelSweeper&) = delete;

 private:
  static gboolean on_draw(GtkWidget* view, cairo_t* cr, gpointer self);
  static gboolean on_check(gpointer self);
  static gboolean on_restore(gpointer self);
  void arm_check();

  GtkWidget* view_;
  gulong draw_handler_ = 0;
  guint check_source_ = 0;
  guint restore_source_ = 0;
  StaleAreaTracker tracker_;
};

}  // namespace pelko::framework::gtk
