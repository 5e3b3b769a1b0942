#pragma once
// Soft round spots painted over the page by the toolkit, for the page's
// translucent things that change every frame (falling dots, a breathing glow).
//
// Drawn by the page, such things add up in the view's store, which paints
// each update over its old pixels (see stale_pixel_sweeper.hpp): a glow
// darkens, dots leave streaks, the shadows beneath them build up. The
// toolkit paints this layer afresh over the view whenever it changes, so it
// always shows exactly the last frame, and the view's store beneath is not
// touched by it at all.
#include <gtk/gtk.h>

#include "framework/paint_message.hpp"

namespace pelko::framework::gtk {

class SpotLayer {
 public:
  SpotLayer();
  ~SpotLayer();
  SpotLayer(const SpotLayer&) = delete;
  SpotLayer& operator=(const SpotLayer&) = delete;

  GtkWidget* widget() const { return area_; }
  // Main thread: shows frame in place of the last one.
  void show(SpotFrame frame);

 private:
  static gboolean on_draw(GtkWidget* area, cairo_t* cr, gpointer self);
  void invalidate_spots(cairo_region_t* region) const;

  GtkWidget* area_;
  SpotFrame frame_;
};

}  // namespace pelko::framework::gtk
