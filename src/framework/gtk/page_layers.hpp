#pragma once
// What is painted with a transparent view drawn without compositing, in the
// view's own drawing pass, right after the view has painted its store: the
// mask that erases what the page no longer draws (view_mask.hpp), the shadows
// beneath the page (shadow_layer.hpp) and the spots over it (spot_layer.hpp).
// They are no widgets of their own, so the pointer, the keyboard and dragged
// files reach the view as ever.
#include <gtk/gtk.h>

#include <functional>

#include "framework/gtk/shadow_layer.hpp"
#include "framework/gtk/spot_layer.hpp"
#include "framework/gtk/view_mask.hpp"
#include "framework/paint_message.hpp"

namespace pelko::framework::gtk {

class PageLayers {
 public:
  // view: the transparent view; redraw: has the given part of the view drawn
  // again, telling the stale-pixel sweeper that the page changed nothing there.
  PageLayers(GtkWidget* view, std::function<void(const cairo_region_t*)> redraw);
  ~PageLayers();
  PageLayers(const PageLayers&) = delete;
  PageLayers& operator=(const PageLayers&) = delete;

  // Main thread: what the page said of its shapes, shadows and spots.
  void take(PaintMessage& message);

 private:
  static gboolean on_draw(GtkWidget* view, cairo_t* cr, gpointer self);
  static gboolean on_quiet(gpointer self);

  GtkWidget* view_;
  std::function<void(const cairo_region_t*)> redraw_;
  ViewMask mask_;
  ShadowLayer shadows_;
  SpotLayer spots_;
  gulong draw_handler_ = 0;
  guint quiet_source_ = 0;
};

}  // namespace pelko::framework::gtk
