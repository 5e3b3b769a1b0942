#pragma once
// Shows a transparent window on a desktop without a compositor.
//
// With nothing to blend it with the desktop, the X server shows the clear
// pixels of a window with an alpha channel as black: the whole screen under
// the overlay would go black. While no compositor runs, the window is given
// the shape of what its page paints opaque (software_drawing/opaque_runs.hpp), read
// back from the view after each draw, so the desktop shows everywhere else
// and nothing the page took away stays behind. Once a compositor runs the
// window has no shape and is blended as usual.
#include <gtk/gtk.h>

namespace pelko::framework::software_drawing::gtk {

class PaintedShape {
 public:
  // window: the top-level; view: its only child, which fills it.
  PaintedShape(GtkWidget* window, GtkWidget* view);
  ~PaintedShape();
  PaintedShape(const PaintedShape&) = delete;
  PaintedShape& operator=(const PaintedShape&) = delete;

 private:
  static gboolean on_draw(GtkWidget* view, cairo_t* cr, gpointer self);
  static void on_composited_changed(GdkScreen*, gpointer self);
  static void on_realize(GtkWidget*, gpointer self);
  static void on_after_paint(GdkFrameClock*, gpointer self);
  void follow_compositor();
  void read_back_drawn_areas();
  void apply();

  GtkWidget* window_;
  GtkWidget* view_;
  GdkScreen* screen_;
  cairo_region_t* shown_;  // the opaque parts: the window's shape
  cairo_region_t* drawn_;  // drawn since the shape was last brought up to date
  bool shaping_ = false;   // no compositor runs
  bool reading_ = false;   // the view draws for the read-back
  GdkFrameClock* frame_clock_ = nullptr;
  gulong draw_handler_ = 0;
};

}  // namespace pelko::framework::software_drawing::gtk
