// Showing a transparent view only where its page draws.
#include "framework/software_drawing/gtk/view_mask.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pelko::framework::software_drawing::gtk {
namespace {

// The pixels a rounded box covers, as runs of whole rows: a pixel counts when
// its centre lies inside. Rows of the same run make one rectangle.
void add_covered(cairo_region_t* region, const RoundedBox& box) {
  if (!(box.width > 0 && box.height > 0)) return;
  const double r = std::min({box.radius, box.width / 2, box.height / 2});
  const int top = static_cast<int>(std::floor(box.y));
  const int bottom = static_cast<int>(std::ceil(box.y + box.height));
  cairo_rectangle_int_t run{0, 0, 0, 0};
  for (int row = top; row < bottom; ++row) {
    const double y = row + 0.5;
    if (y < box.y || y > box.y + box.height) continue;
    // How far into a rounded corner's height the row lies, and the inset there.
    const double into = std::min(y - box.y, box.y + box.height - y);
    const double inset =
        into >= r ? 0 : r - std::sqrt(std::max(0.0, r * r - (r - into) * (r - into)));
    const int left = static_cast<int>(std::floor(box.x + inset));
    const int right = static_cast<int>(std::ceil(box.x + box.width - inset));
    if (right <= left) continue;
    if (run.height > 0 && run.x == left && run.x + run.width == right &&
        run.y + run.height == row) {
      ++run.height;
      continue;
    }
    if (run.height > 0) cairo_region_union_rectangle(region, &run);
    run = {left, row, right - left, 1};
  }
  if (run.height > 0) cairo_region_union_rectangle(region, &run);
}

}  // namespace

ViewMask::ViewMask() : kept_(cairo_region_create()) {}

ViewMask::~ViewMask() {
  cairo_region_destroy(kept_);
}

void ViewMask::show(std::vector<RoundedBox> shapes, cairo_region_t* changed, bool* first_word) {
  *first_word = !last_;
  before_last_ = std::move(last_);
  last_ = std::move(shapes);
  keep(changed);
}

void ViewMask::settle(cairo_region_t* changed) {
  if (!before_last_) return;
  before_last_.reset();
  keep(changed);
}

void ViewMask::keep(cairo_region_t* changed) {
  cairo_region_t* kept = cairo_region_create();
  for (const auto* shapes : {last_ ? &*last_ : nullptr, before_last_ ? &*before_last_ : nullptr}) {
    if (shapes == nullptr) continue;
    for (const RoundedBox& box : *shapes)
      add_covered(kept, box);
  }
  // Only pixels that enter or leave the clip look different for the clip's
  // sake; what the page drew anew inside it, the view redraws by itself. A
  // pet that walks a pixel thus costs slivers along its parts' edges, not
  // its parts' whole boxes.
  cairo_region_t* crossing = cairo_region_copy(kept);
  cairo_region_xor(crossing, kept_);
  cairo_region_union(changed, crossing);
  cairo_region_destroy(crossing);
  cairo_region_destroy(kept_);
  kept_ = kept;
}

void ViewMask::paint(cairo_t* cr) const {
  if (!last_) return;
  // What lies outside the shapes is cleared: whole pixels, with an operator
  // bounded by what it fills, and only within what is being drawn.
  cairo_rectangle_int_t drawn{};
  if (!gdk_cairo_get_clip_rectangle(cr, &drawn)) return;
  cairo_region_t* erase = cairo_region_create_rectangle(&drawn);
  cairo_region_subtract(erase, kept_);
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  const int count = cairo_region_num_rectangles(erase);
  for (int i = 0; i < count; ++i) {
    cairo_rectangle_int_t rect{};
    cairo_region_get_rectangle(erase, i, &rect);
    cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
  }
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_region_destroy(erase);
}

}  // namespace pelko::framework::software_drawing::gtk
