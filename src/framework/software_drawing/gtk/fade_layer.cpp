// Rounded boxes of the page shown at an opacity of their own.
#include "framework/software_drawing/gtk/fade_layer.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pelko::framework::software_drawing::gtk {
namespace {

void add_extent(const RoundedBox& box, cairo_region_t* region) {
  const int left = static_cast<int>(std::floor(box.x));
  const int top = static_cast<int>(std::floor(box.y));
  const cairo_rectangle_int_t area{left, top, static_cast<int>(std::ceil(box.x + box.width)) - left,
                                   static_cast<int>(std::ceil(box.y + box.height)) - top};
  cairo_region_union_rectangle(region, &area);
}

void rounded_box_path(cairo_t* cr, const RoundedBox& box) {
  const double r = std::min({box.radius, box.width / 2, box.height / 2});
  const double right = box.x + box.width;
  const double bottom = box.y + box.height;
  cairo_new_sub_path(cr);
  cairo_arc(cr, right - r, box.y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, right - r, bottom - r, r, 0, M_PI / 2);
  cairo_arc(cr, box.x + r, bottom - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, box.x + r, box.y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// Whether the box reaches into what cr draws now: most of the view's draws
// (a walking pet's) lie far from any faded box, and a clip path costs a mask.
bool meets_clip(cairo_t* cr, const RoundedBox& box) {
  double left = 0, top = 0, right = 0, bottom = 0;
  cairo_clip_extents(cr, &left, &top, &right, &bottom);
  return box.x < right && box.x + box.width > left && box.y < bottom && box.y + box.height > top;
}

}  // namespace

void FadeLayer::show(std::vector<FadedBox> boxes, cairo_region_t* changed) {
  if (boxes == boxes_) return;
  for (const FadedBox& old : boxes_)
    add_extent(old.box, changed);
  for (const FadedBox& now : boxes)
    add_extent(now.box, changed);
  boxes_ = std::move(boxes);
}

void FadeLayer::paint(cairo_t* cr) const {
  cairo_save(cr);
  // Keeps what is there at the source's alpha.
  cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
  for (const FadedBox& faded : boxes_) {
    if (!meets_clip(cr, faded.box)) continue;
    cairo_save(cr);
    rounded_box_path(cr, faded.box);
    cairo_clip(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, faded.alpha);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  cairo_restore(cr);
}

void FadeLayer::clip_outside(cairo_t* cr) const {
  if (std::none_of(boxes_.begin(), boxes_.end(),
                   [cr](const FadedBox& faded) { return meets_clip(cr, faded.box); }))
    return;
  double left = 0, top = 0, right = 0, bottom = 0;
  cairo_clip_extents(cr, &left, &top, &right, &bottom);
  cairo_new_path(cr);
  cairo_rectangle(cr, left, top, right - left, bottom - top);
  for (const FadedBox& faded : boxes_)
    if (meets_clip(cr, faded.box)) rounded_box_path(cr, faded.box);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_clip(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

}  // namespace pelko::framework::software_drawing::gtk
