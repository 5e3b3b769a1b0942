// Showing a transparent view only where its page draws.
#include "framework/gtk/view_mask.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pelko::framework::gtk {
namespace {

void add_pixels(cairo_region_t* region, const std::optional<std::vector<RoundedBox>>& shapes) {
  if (!shapes) return;
  for (const RoundedBox& box : *shapes) {
    const cairo_rectangle_int_t pixels = pixels_of(box);
    cairo_region_union_rectangle(region, &pixels);
  }
}

void add_path(cairo_t* cr, const std::vector<RoundedBox>& shapes) {
  for (const RoundedBox& box : shapes) {
    if (box.width <= 0 || box.height <= 0) continue;
    const double r = std::min({box.radius, box.width / 2, box.height / 2});
    const double left = box.x;
    const double top = box.y;
    const double right = box.x + box.width;
    const double bottom = box.y + box.height;
    cairo_new_sub_path(cr);
    cairo_arc(cr, right - r, top + r, r, -M_PI / 2, 0);
    cairo_arc(cr, right - r, bottom - r, r, 0, M_PI / 2);
    cairo_arc(cr, left + r, bottom - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, left + r, top + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
  }
}

}  // namespace

cairo_rectangle_int_t pixels_of(const RoundedBox& box) {
  const int left = static_cast<int>(std::floor(box.x)) - 1;
  const int top = static_cast<int>(std::floor(box.y)) - 1;
  return {left, top, static_cast<int>(std::ceil(box.x + box.width)) + 1 - left,
          static_cast<int>(std::ceil(box.y + box.height)) + 1 - top};
}

void ViewMask::show(std::vector<RoundedBox> shapes, cairo_region_t* changed, bool* first_word) {
  // What leaves the clip must be drawn again (blank), and what enters it.
  *first_word = !last_;
  add_pixels(changed, before_last_);
  add_pixels(changed, last_);
  before_last_ = std::move(last_);
  last_ = std::move(shapes);
  add_pixels(changed, last_);
}

void ViewMask::settle(cairo_region_t* changed) {
  add_pixels(changed, before_last_);
  before_last_.reset();
}

void ViewMask::paint(cairo_t* cr) const {
  if (!last_) return;
  // DEST_IN keeps what lies inside the shapes (overlapping ones make one
  // union) and, being unbounded, clears all else within the clip.
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_new_path(cr);
  add_path(cr, *last_);
  if (before_last_) add_path(cr, *before_last_);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace pelko::framework::gtk
