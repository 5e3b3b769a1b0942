// Soft round spots painted over the page by the toolkit.
#include "framework/gtk/spot_layer.hpp"

#include <cmath>
#include <utility>

#include "framework/entry_guard.hpp"

namespace pelko::framework::gtk {

SpotLayer::SpotLayer() : area_(gtk_drawing_area_new()) {
  g_object_ref_sink(area_);
  gtk_widget_set_can_focus(area_, FALSE);
  g_signal_connect(area_, "draw", G_CALLBACK(&SpotLayer::on_draw), this);
}

SpotLayer::~SpotLayer() {
  g_signal_handlers_disconnect_by_data(area_, this);
  g_object_unref(area_);
}

// Each spot's box, widened to whole pixels.
void SpotLayer::invalidate_spots(cairo_region_t* region) const {
  for (const Spot& spot : frame_.spots) {
    // The extra pixel on each side leaves room for the soft edge. With x 10.2 and rx 3, left is
    // floor(7.2) - 1 = 6 and the right edge ceil(13.2) + 1 = 15, so 9 wide.
    const int left = static_cast<int>(std::floor(spot.x - spot.rx)) - 1;
    const int top = static_cast<int>(std::floor(spot.y - spot.ry)) - 1;
    const cairo_rectangle_int_t box{left, top,
                                    static_cast<int>(std::ceil(spot.x + spot.rx)) + 1 - left,
                                    static_cast<int>(std::ceil(spot.y + spot.ry)) + 1 - top};
    cairo_region_union_rectangle(region, &box);
  }
}

void SpotLayer::show(SpotFrame frame) {
  // Where the last frame's spots were and where the new ones are.
  cairo_region_t* region = cairo_region_create();
  // Reads frame_, so it must run before the move as well as after it; otherwise spots that moved
  // away would stay on screen.
  invalidate_spots(region);
  frame_ = std::move(frame);
  invalidate_spots(region);
  if (!cairo_region_is_empty(region)) gtk_widget_queue_draw_region(area_, region);
  cairo_region_destroy(region);
}

gboolean SpotLayer::on_draw(GtkWidget*, cairo_t* cr, gpointer data) {
  guard_entry([&] {
    const auto* self = static_cast<const SpotLayer*>(data);
    for (const Spot& spot : self->frame_.spots) {
      // The index belongs to this frame's own brushes, which show() replaces together with the
      // spots.
      const auto& stops = self->frame_.brushes[spot.brush];
      // A unit circle: offset 0 is the centre, 1 the rim. Spot and stop alpha multiply, so 0.5 and
      // 0.4 give 0.2.
      cairo_pattern_t* fall_off = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
      for (const BrushStop& stop : stops) {
        cairo_pattern_add_color_stop_rgba(fall_off, stop.offset, spot.red / 255.0,
                                          spot.green / 255.0, spot.blue / 255.0,
                                          spot.alpha * stop.alpha);
      }
      cairo_save(cr);
      // Moves first, then scales, so the radii stretch the circle about its centre without scaling
      // the position. The source is set after both because cairo fixes a pattern to the transform
      // in force at that moment. The restore keeps one spot's transform from adding to the next.
      cairo_translate(cr, spot.x, spot.y);
      cairo_scale(cr, spot.rx, spot.ry);
      cairo_set_source(cr, fall_off);
      cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
      cairo_fill(cr);
      cairo_restore(cr);
      cairo_pattern_destroy(fall_off);
    }
  });
  return FALSE;
}

}  // namespace pelko::framework::gtk
