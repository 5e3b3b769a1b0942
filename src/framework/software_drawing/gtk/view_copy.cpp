// The view's pixels as it last painted them, kept by the program.
#include "framework/software_drawing/gtk/view_copy.hpp"

#include <gdk/gdk.h>

#include <cmath>
#include <utility>

namespace pelko::framework::software_drawing::gtk {
namespace {

// Adds the whole pixels that the box from left, top to right, bottom touches.
void add_covering(cairo_region_t* region, double left, double top, double right, double bottom) {
  const int x = static_cast<int>(std::floor(left));
  const int y = static_cast<int>(std::floor(top));
  const cairo_rectangle_int_t box{x, y, static_cast<int>(std::ceil(right)) - x,
                                  static_cast<int>(std::ceil(bottom)) - y};
  cairo_region_union_rectangle(region, &box);
}

// The region cr draws in; its extents where cairo cannot list it.
cairo_region_t* clip_region(cairo_t* cr) {
  cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
  cairo_region_t* region = cairo_region_create();
  if (list->status == CAIRO_STATUS_SUCCESS) {
    for (int i = 0; i < list->num_rectangles; ++i) {
      const cairo_rectangle_t& r = list->rectangles[i];
      add_covering(region, r.x, r.y, r.x + r.width, r.y + r.height);
    }
  } else {
    double left = 0, top = 0, right = 0, bottom = 0;
    cairo_clip_extents(cr, &left, &top, &right, &bottom);
    add_covering(region, left, top, right, bottom);
  }
  cairo_rectangle_list_destroy(list);
  return region;
}

}  // namespace

ViewCopy::ViewCopy(std::function<void(cairo_t*)> paint_view)
    : paint_view_(std::move(paint_view)),
      held_(cairo_region_create()),
      renewed_(cairo_region_create()) {}

ViewCopy::~ViewCopy() {
  if (copy_ != nullptr) cairo_surface_destroy(copy_);
  cairo_region_destroy(held_);
  cairo_region_destroy(renewed_);
}

void ViewCopy::renewed(const cairo_region_t* region) {
  cairo_region_union(renewed_, region);
}

void ViewCopy::paint(cairo_t* cr, int width, int height) {
  if (width <= 0 || height <= 0) return;
  // The copy holds as many pixels as the window (scaled on a dense screen).
  double scale_x = 1, scale_y = 1;
  cairo_surface_get_device_scale(cairo_get_target(cr), &scale_x, &scale_y);
  const int pixels_wide = static_cast<int>(std::ceil(width * scale_x));
  const int pixels_high = static_cast<int>(std::ceil(height * scale_y));
  double copy_x = 0, copy_y = 0;
  if (copy_ != nullptr) cairo_surface_get_device_scale(copy_, &copy_x, &copy_y);
  // The view's height changes by a row each time its store is rebuilt: a copy
  // at least as large is kept rather than made anew.
  if (copy_ == nullptr || copy_x != scale_x || copy_y != scale_y ||
      cairo_image_surface_get_width(copy_) < pixels_wide ||
      cairo_image_surface_get_height(copy_) < pixels_high) {
    if (copy_ != nullptr) cairo_surface_destroy(copy_);
    copy_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels_wide, pixels_high);
    cairo_surface_set_device_scale(copy_, scale_x, scale_y);
    cairo_region_destroy(held_);
    held_ = cairo_region_create();
  }
  const cairo_rectangle_int_t view{0, 0, width, height};
  cairo_region_t* drawn = clip_region(cr);
  cairo_region_intersect_rectangle(drawn, &view);
  // Taken from the store: what it holds anew and what the copy lacks.
  cairo_region_t* taken = cairo_region_copy(drawn);
  cairo_region_subtract(taken, held_);
  cairo_region_t* fresh = cairo_region_copy(drawn);
  cairo_region_intersect(fresh, renewed_);
  cairo_region_union(taken, fresh);
  cairo_region_destroy(fresh);
  if (!cairo_region_is_empty(taken)) {
    cairo_t* into = cairo_create(copy_);
    gdk_cairo_region(into, taken);
    cairo_clip(into);
    cairo_set_operator(into, CAIRO_OPERATOR_CLEAR);
    cairo_paint(into);
    cairo_set_operator(into, CAIRO_OPERATOR_OVER);
    paint_view_(into);
    cairo_destroy(into);
    cairo_surface_flush(copy_);
    cairo_region_union(held_, taken);
    cairo_region_subtract(renewed_, taken);
  }
  cairo_region_destroy(taken);
  cairo_region_destroy(drawn);
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, copy_, 0, 0);
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace pelko::framework::software_drawing::gtk
