// The window's shape, cut to its opaque pixels where no compositor blends it.
#include "framework/software_drawing/gtk/painted_shape.hpp"

#include <X11/extensions/shape.h>
#include <gdk/gdkx.h>

#include <vector>

#include "framework/entry_guard.hpp"
#include "framework/software_drawing/opaque_runs.hpp"

namespace pelko::framework::software_drawing::gtk {
PaintedShape::PaintedShape(GtkWidget* window, GtkWidget* view)
    : window_(window),
      view_(view),
      screen_(gtk_widget_get_screen(window)),
      shown_(cairo_region_create()),
      drawn_(cairo_region_create()) {
  // Kept until this goes, also once GTK has destroyed them.
  g_object_ref(window_);
  g_object_ref(view_);
  // Before the view's drawing, whoever paints it (page_layers.hpp ends the
  // signal): only the area drawn is noted here.
  draw_handler_ = g_signal_connect(view_, "draw", G_CALLBACK(&PaintedShape::on_draw), this);
  g_signal_connect(screen_, "composited-changed", G_CALLBACK(&PaintedShape::on_composited_changed),
                   this);
  g_signal_connect(window_, "realize", G_CALLBACK(&PaintedShape::on_realize), this);
  if (gtk_widget_get_realized(window_)) on_realize(window_, this);
  follow_compositor();
}

PaintedShape::~PaintedShape() {
  if (frame_clock_ != nullptr) {
    g_signal_handlers_disconnect_by_data(frame_clock_, this);
    g_object_unref(frame_clock_);
  }
  g_signal_handlers_disconnect_by_data(screen_, this);
  g_signal_handlers_disconnect_by_data(window_, this);
  if (draw_handler_ != 0 && g_signal_handler_is_connected(view_, draw_handler_))
    g_signal_handler_disconnect(view_, draw_handler_);
  g_object_unref(view_);
  g_object_unref(window_);
  cairo_region_destroy(shown_);
  cairo_region_destroy(drawn_);
}

void PaintedShape::follow_compositor() {
  shaping_ = !gdk_screen_is_composited(screen_);
  cairo_region_destroy(shown_);
  shown_ = cairo_region_create();
  // Read back everything once: what is shown now was drawn before.
  GtkAllocation view{};
  gtk_widget_get_allocation(view_, &view);
  const cairo_rectangle_int_t all{0, 0, std::max(view.width, 1), std::max(view.height, 1)};
  cairo_region_union_rectangle(drawn_, &all);
  apply();
  // The read-back follows the next frame.
  if (shaping_) gtk_widget_queue_draw(view_);
}

void PaintedShape::on_composited_changed(GdkScreen*, gpointer self) {
  guard_entry([&] { static_cast<PaintedShape*>(self)->follow_compositor(); });
}

// Drawn areas are read back once a frame has been painted: the view is laid
// out then, and the pieces of one frame are read together.
void PaintedShape::on_realize(GtkWidget*, gpointer data) {
  guard_entry([&] {
    auto* self = static_cast<PaintedShape*>(data);
    GdkFrameClock* clock = gdk_window_get_frame_clock(gtk_widget_get_window(self->window_));
    if (clock != nullptr && clock != self->frame_clock_) {
      if (self->frame_clock_ != nullptr) {
        g_signal_handlers_disconnect_by_data(self->frame_clock_, self);
        g_object_unref(self->frame_clock_);
      }
      self->frame_clock_ = GDK_FRAME_CLOCK(g_object_ref(clock));
      g_signal_connect(clock, "after-paint", G_CALLBACK(&PaintedShape::on_after_paint), self);
    }
    self->apply();
  });
}

gboolean PaintedShape::on_draw(GtkWidget*, cairo_t* cr, gpointer data) {
  guard_entry([&] {
    auto* self = static_cast<PaintedShape*>(data);
    if (!self->shaping_ || self->reading_) return;
    GdkRectangle clip{};
    if (!gdk_cairo_get_clip_rectangle(cr, &clip)) return;
    cairo_region_union_rectangle(self->drawn_, &clip);
  });
  return FALSE;
}

void PaintedShape::on_after_paint(GdkFrameClock*, gpointer data) {
  guard_entry([&] {
    auto* self = static_cast<PaintedShape*>(data);
    if (!self->shaping_ || cairo_region_is_empty(self->drawn_) ||
        !gtk_widget_get_realized(self->view_))
      return;
    self->read_back_drawn_areas();
    self->apply();
  });
}

// Each drawn area is drawn once more, into memory, and its opaque parts
// replace what the shape held there.
void PaintedShape::read_back_drawn_areas() {
  const int count = cairo_region_num_rectangles(drawn_);
  for (int i = 0; i < count; ++i) {
    cairo_rectangle_int_t area{};
    cairo_region_get_rectangle(drawn_, i, &area);
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, area.width, area.height);
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, -area.x, -area.y);
    reading_ = true;
    gtk_widget_draw(view_, cr);
    reading_ = false;
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_region_subtract_rectangle(shown_, &area);
    const auto runs = opaque_runs(cairo_image_surface_get_data(surface), area.width, area.height,
                                  static_cast<std::size_t>(cairo_image_surface_get_stride(surface)),
                                  area.x, area.y);
    for (const auto& run : runs) {
      const cairo_rectangle_int_t rect{run.x, run.y, run.width, run.height};
      cairo_region_union_rectangle(shown_, &rect);
    }
    cairo_surface_destroy(surface);
  }
  cairo_region_destroy(drawn_);
  drawn_ = cairo_region_create();
}

// Set on the X window behind the toolkit's back: a shape the toolkit knows
// of would keep it from drawing outside the shape, and the shape grows only
// from what is drawn.
void PaintedShape::apply() {
  GdkWindow* window = gtk_widget_get_window(window_);
  if (window == nullptr || !GDK_IS_X11_WINDOW(window)) return;
  Display* display = GDK_WINDOW_XDISPLAY(window);
  const ::Window xid = GDK_WINDOW_XID(window);
  if (!shaping_) {
    XShapeCombineMask(display, xid, ShapeBounding, 0, 0, None, ShapeSet);
    return;
  }
  const int scale = gdk_window_get_scale_factor(window);
  std::vector<XRectangle> rects(static_cast<std::size_t>(cairo_region_num_rectangles(shown_)));
  for (std::size_t i = 0; i < rects.size(); ++i) {
    cairo_rectangle_int_t rect{};
    cairo_region_get_rectangle(shown_, static_cast<int>(i), &rect);
    rects[i] = XRectangle{static_cast<short>(rect.x * scale), static_cast<short>(rect.y * scale),
                          static_cast<unsigned short>(rect.width * scale),
                          static_cast<unsigned short>(rect.height * scale)};
  }
  XShapeCombineRectangles(display, xid, ShapeBounding, 0, 0, rects.data(),
                          static_cast<int>(rects.size()), ShapeSet, YXBanded);
}

}  // namespace pelko::framework::software_drawing::gtk
