// Soft box shadows painted beneath the page's view.
#include "framework/gtk/shadow_layer.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/entry_guard.hpp"

namespace pelko::framework::gtk {
namespace {

// Rounds outwards to whole pixels, as the picture and the redraw region both take this size. With
// x 10.5, width 20 and reach 4, left is floor(6.5) = 6 and the right edge ceil(34.5) = 35, so 29
// pixels wide.
cairo_rectangle_int_t extent(const SoftBox& box) {
  const double reach = soft_box_reach(box);
  const int left = static_cast<int>(std::floor(box.x - reach));
  const int top = static_cast<int>(std::floor(box.y - reach));
  return {left, top, static_cast<int>(std::ceil(box.x + box.width + reach)) - left,
          static_cast<int>(std::ceil(box.y + box.height + reach)) - top};
}

}  // namespace

ShadowLayer::ShadowLayer() : area_(gtk_drawing_area_new()) {
  // Takes over the floating reference, so the area lives until the destructor's unref even when a
  // container lets go of it first.
  g_object_ref_sink(area_);
  gtk_widget_set_can_focus(area_, FALSE);
  g_signal_connect(area_, "draw", G_CALLBACK(&ShadowLayer::on_draw), this);
}

ShadowLayer::~ShadowLayer() {
  for (auto& shadow : shadows_)
    if (shadow.picture != nullptr) cairo_surface_destroy(shadow.picture);
  // A container may still hold the area after our unref; a draw must not reach a destroyed layer.
  g_signal_handlers_disconnect_by_data(area_, this);
  g_object_unref(area_);
}

void ShadowLayer::invalidate_shadows(cairo_region_t* region) const {
  for (const auto& shadow : shadows_) {
    const cairo_rectangle_int_t box = extent(shadow.box);
    cairo_region_union_rectangle(region, &box);
  }
}

void ShadowLayer::show(std::vector<SoftBox> boxes) {
  cairo_region_t* region = cairo_region_create();
  std::vector<Painted> next;
  next.reserve(boxes.size());
  for (const SoftBox& box : boxes) {
    // A shadow that stays as it was keeps its picture and is not drawn again.
    auto same = std::find_if(shadows_.begin(), shadows_.end(),
                             [&](const Painted& old) { return old.box == box; });
    if (same != shadows_.end()) {
      // The old slot is left with a null picture, so the surface has one owner and the loop below
      // cannot destroy it.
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
  // An unchanged list leaves the region empty and costs no redraw.
  if (!cairo_region_is_empty(region)) gtk_widget_queue_draw_region(area_, region);
  cairo_region_destroy(region);
}

void ShadowLayer::make_picture(Painted& shadow) {
  const cairo_rectangle_int_t box = extent(shadow.box);
  shadow.left = box.x;
  shadow.top = box.y;
  shadow.picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box.width, box.height);
  // Cairo wants a flush before its pixels are written directly and mark_dirty afterwards, or it
  // may go on using what it held before. The stride is asked for because rows may be padded; box.x
  // and box.y tell the painter where the picture's first pixel lies in the area.
  cairo_surface_flush(shadow.picture);
  paint_soft_box(shadow.box, cairo_image_surface_get_data(shadow.picture), box.width, box.height,
                 static_cast<std::size_t>(cairo_image_surface_get_stride(shadow.picture)), box.x,
                 box.y);
  cairo_surface_mark_dirty(shadow.picture);
}

gboolean ShadowLayer::on_draw(GtkWidget*, cairo_t* cr, gpointer data) {
  guard_entry([&] {
    auto* self = static_cast<ShadowLayer*>(data);
    // Draws beneath what is there: a pixel already at alpha 0.25 takes 75% of the shadow, an
    // opaque one none. Among overlapping shadows, the earlier in the list therefore lies on top.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OVER);
    for (auto& shadow : self->shadows_) {
      if (shadow.picture == nullptr) make_picture(shadow);
      cairo_set_source_surface(cr, shadow.picture, shadow.left, shadow.top);
      cairo_paint(cr);
    }
  });
  return FALSE;
}

}  // namespace pelko::framework::gtk
