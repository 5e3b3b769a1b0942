// Soft box shadows painted beneath the page.
#include "framework/software_drawing/gtk/shadow_layer.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace pelko::framework::software_drawing::gtk {
namespace {

// Keeps a list of shadows, each with an image drawn once and reused from frame to frame. A new set
// of boxes takes over the images of boxes that are unchanged, and the areas of those added or gone
// are joined to the caller's region. An image is made only when painting first needs it, so a new
// entry waits with a null picture.
cairo_rectangle_int_t extent(const SoftBox& box) {
  const double reach = soft_box_reach(box);
  const int left = static_cast<int>(std::floor(box.x - reach));
  const int top = static_cast<int>(std::floor(box.y - reach));
  // The far edge is rounded up before left is taken off: with x 10.5, width 20 and reach 4, the
  // columns run from 6 to 35, so 29, where rounding the bare width of 28 would lose one.
  return {left, top, static_cast<int>(std::ceil(box.x + box.width + reach)) - left,
          static_cast<int>(std::ceil(box.y + box.height + reach)) - top};
}

}  // namespace

ShadowLayer::~ShadowLayer() {
  for (auto& shadow : shadows_)
    if (shadow.picture != nullptr) cairo_surface_destroy(shadow.picture);
}

void ShadowLayer::show(std::vector<SoftBox> boxes, cairo_region_t* region) {
  std::vector<Painted> next;
  next.reserve(boxes.size());
  for (const SoftBox& box : boxes) {
    // A shadow that stays as it was keeps its picture and is not drawn again.
    auto same = std::find_if(shadows_.begin(), shadows_.end(),
                             [&](const Painted& old) { return old.box == box; });
    if (same != shadows_.end()) {
      // The picture's ownership moves to next; the entry left behind holds null, so the loop below
      // cannot destroy a picture still in use.
      next.push_back(std::exchange(*same, Painted{}));
      continue;
    }
    next.push_back(Painted{box});
    const cairo_rectangle_int_t area = extent(box);
    cairo_region_union_rectangle(region, &area);
  }
  // Where the shadows that went were.
  for (auto& old : shadows_) {
    if (old.box.width <= 0) continue;
    const cairo_rectangle_int_t area = extent(old.box);
    cairo_region_union_rectangle(region, &area);
    if (old.picture != nullptr) cairo_surface_destroy(old.picture);
  }
  shadows_ = std::move(next);
}

void ShadowLayer::make_picture(Painted& shadow) {
  const cairo_rectangle_int_t box = extent(shadow.box);
  shadow.left = box.x;
  shadow.top = box.y;
  shadow.picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box.width, box.height);
  // Cairo wants a flush before its pixels are written directly and a mark_dirty after, or it may
  // draw from outdated contents.
  cairo_surface_flush(shadow.picture);
  paint_soft_box(shadow.box, cairo_image_surface_get_data(shadow.picture), box.width, box.height,
                 static_cast<std::size_t>(cairo_image_surface_get_stride(shadow.picture)), box.x,
                 box.y);
  cairo_surface_mark_dirty(shadow.picture);
}

void ShadowLayer::paint(cairo_t* cr) {
  cairo_save(cr);
  // Each shadow goes under what is already there, so earlier boxes end up above later ones.
  cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OVER);
  for (auto& shadow : shadows_) {
    if (shadow.picture == nullptr) make_picture(shadow);
    cairo_set_source_surface(cr, shadow.picture, shadow.left, shadow.top);
    cairo_paint(cr);
  }
  cairo_restore(cr);
}

}  // namespace pelko::framework::software_drawing::gtk
