// Soft round spots painted over the page.
#include "framework/software_drawing/gtk/spot_layer.hpp"

#include <cmath>
#include <utility>

namespace pelko::framework::software_drawing::gtk {

// Each spot's box, widened to whole pixels.
void SpotLayer::add_boxes(cairo_region_t* region) const {
  for (const Spot& spot : frame_.spots) {
    const int left = static_cast<int>(std::floor(spot.x - spot.rx)) - 1;
    const int top = static_cast<int>(std::floor(spot.y - spot.ry)) - 1;
    // The extra pixel on each side leaves room for soft edges: x 10 with rx 3 gives left 6 and
    // right 14, a width of 8.
    const cairo_rectangle_int_t box{left, top,
                                    static_cast<int>(std::ceil(spot.x + spot.rx)) + 1 - left,
                                    static_cast<int>(std::ceil(spot.y + spot.ry)) + 1 - top};
    cairo_region_union_rectangle(region, &box);
  }
}

void SpotLayer::show(SpotFrame frame, cairo_region_t* changed) {
  // Called on both sides of the move: the old spots' area must be read before frame_ is replaced,
  // or they would stay on screen.
  add_boxes(changed);
  frame_ = std::move(frame);
  add_boxes(changed);
}

void SpotLayer::paint(cairo_t* cr) const {
  for (const Spot& spot : frame_.spots) {
    // The gradient and the arc are both a unit circle at the origin; the translate and scale below
    // turn them into an ellipse with radii rx and ry.
    cairo_pattern_t* fall_off = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    for (const BrushStop& stop : frame_.brushes[spot.brush]) {
      cairo_pattern_add_color_stop_rgba(fall_off, stop.offset, spot.red / 255.0, spot.green / 255.0,
                                        spot.blue / 255.0, spot.alpha * stop.alpha);
    }
    cairo_save(cr);
    if (place_ == Place::beneath) cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OVER);
    cairo_translate(cr, spot.x, spot.y);
    cairo_scale(cr, spot.rx, spot.ry);
    // Set after the scale, since cairo fixes a pattern to the transformation in force at this
    // call.
    cairo_set_source(cr, fall_off);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(fall_off);
  }
}

}  // namespace pelko::framework::software_drawing::gtk
