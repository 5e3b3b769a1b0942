#pragma once
// What is painted with a transparent view drawn without compositing, in the
// view's own drawing pass: the view itself, from a copy of its pixels the
// program keeps (view_copy.hpp), then the
// mask that erases what the page no longer draws (view_mask.hpp), the boxes
// shown at an opacity of their own (fade_layer.hpp), the shadows
// and spots beneath the page (shadow_layer.hpp, spot_layer.hpp) and the spots
// over it.
// They are no widgets of their own, so the pointer, the keyboard and dragged
// files reach the view as ever. All but the mask are translucent: while no
// compositing manager runs they are left out (the X server would show them
// as dark blots), and drawn again once one comes.
#include <gtk/gtk.h>

#include <functional>

#include "framework/software_drawing/gtk/fade_layer.hpp"
#include "framework/software_drawing/gtk/shadow_layer.hpp"
#include "framework/software_drawing/gtk/spot_layer.hpp"
#include "framework/software_drawing/gtk/view_copy.hpp"
#include "framework/software_drawing/gtk/view_mask.hpp"
#include "framework/software_drawing/outline_forms.hpp"
#include "framework/software_drawing/paint_message.hpp"

namespace pelko::framework::software_drawing::gtk {

class PageLayers {
 public:
  // view: the transparent view; redraw: has the given part of the view drawn
  // again, telling the stale-pixel sweeper that the page changed nothing there.
  PageLayers(GtkWidget* view, std::function<void(const cairo_region_t*)> redraw);
  ~PageLayers();
  PageLayers(const PageLayers&) = delete;
  PageLayers& operator=(const PageLayers&) = delete;

  // Main thread: what the page said of its shapes, faded boxes, shadows and spots.
  void take(PaintMessage& message);
  // Main thread: the page has the view draw again what it painted anew
  // (region, which this may add to), so its latest word is on its way.
  void page_drew(cairo_region_t* region);

 private:
  static gboolean on_draw(GtkWidget* view, cairo_t* cr, gpointer self);
  static gboolean on_quiet(gpointer self);
  static gboolean on_undrawn(gpointer self);
  void redraw_pending();
  static void on_composited_changed(GdkScreen*, gpointer self);
  void follow_compositor(bool at_start);

  GtkWidget* view_;
  std::function<void(const cairo_region_t*)> redraw_;
  ViewCopy copy_;
  OutlineForms forms_;
  ViewMask mask_;
  FadeLayer faded_;
  ShadowLayer shadows_;
  SpotLayer beneath_{SpotLayer::Place::beneath};
  SpotLayer spots_;
  GdkScreen* screen_;
  bool blended_ = true;  // a compositing manager blends the window with the desktop
  gulong draw_handler_ = 0;
  // What the shapes' last words changed, drawn with the page's next drawing
  // (one pass of the view instead of two), or after kUndrawnMs without one.
  cairo_region_t* pending_;
  gint64 pending_since_us_ = 0;
  guint undrawn_source_ = 0;
  guint quiet_source_ = 0;
  gint64 last_word_us_ = 0;
};

}  // namespace pelko::framework::software_drawing::gtk
