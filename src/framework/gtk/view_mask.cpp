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

void ViewMask::paint(cairo_t* cr, int width, int height) const {
  if (!last_) return;
  // What lies outside the shapes is cleared: whole pixels, with an operator
  // bounded by what it fills.
  const cairo_rectangle_int_t all{0, 0, width, height};
  cairo_region_t* erase = cairo_region_create_rectangle(&all);
  cairo_region_t* keep = cairo_region_create();
  for (const auto* shapes : {&*last_, before_last_ ? &*before_last_ : nullptr}) {
    if (shapes == nullptr) continue;
    for (const RoundedBox& box : *shapes)
      add_covered(keep, box);
  }
  cairo_region_subtract(erase, keep);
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
  cairo_region_destroy(keep);
  cairo_region_destroy(erase);
}

}  // namespace pelko::framework::gtk
