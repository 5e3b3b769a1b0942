// Showing a transparent view only where its page draws.
#include "framework/software_drawing/gtk/view_mask.hpp"

#include <utility>
#include <vector>

#include "framework/software_drawing/shape_cover.hpp"

namespace pelko::framework::software_drawing::gtk {
namespace {

// Appends runs as rectangles, the rows of one run merged into one.
void add_runs(std::vector<cairo_rectangle_int_t>& rects, const std::vector<RowRun>& runs) {
  cairo_rectangle_int_t run{0, 0, 0, 0};
  for (const RowRun& row : runs) {
    if (run.height > 0 && run.x == row.left && run.x + run.width == row.right &&
        run.y + run.height == row.row) {
      ++run.height;
      continue;
    }
    if (run.height > 0) rects.push_back(run);
    run = {row.left, row.row, row.right - row.left, 1};
  }
  if (run.height > 0) rects.push_back(run);
}

// The pixels inside shapes. Built from all its rectangles at once: added one
// by one, each addition walks the whole region so far, and a walking pet's
// outlines make hundreds of them every frame.
cairo_region_t* covered_region(const PageShapes& shapes) {
  std::vector<cairo_rectangle_int_t> rects;
  for (const RoundedBox& box : shapes.boxes)
    add_runs(rects, covered_rows(box));
  for (const Outline& outline : shapes.outlines)
    add_runs(rects, covered_rows(outline));
  return cairo_region_create_rectangles(rects.data(), static_cast<int>(rects.size()));
}

}  // namespace

ViewMask::ViewMask() : kept_(cairo_region_create()) {}

ViewMask::~ViewMask() {
  cairo_region_destroy(kept_);
}

void ViewMask::show(PageShapes shapes, cairo_region_t* changed, bool* first_word) {
  *first_word = !last_;
  before_last_ = std::move(last_);
  last_.reset(covered_region(shapes));
  keep(changed);
}

void ViewMask::settle(cairo_region_t* changed) {
  if (!before_last_) return;
  before_last_.reset();
  keep(changed);
}

void ViewMask::keep(cairo_region_t* changed) {
  cairo_region_t* kept = last_ ? cairo_region_copy(last_.get()) : cairo_region_create();
  if (before_last_) cairo_region_union(kept, before_last_.get());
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
  gdk_cairo_region(cr, erase);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_region_destroy(erase);
}

}  // namespace pelko::framework::software_drawing::gtk
