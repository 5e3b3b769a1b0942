// Showing a transparent view only where its page draws.
#include "framework/gtk/view_mask.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/entry_guard.hpp"

namespace pelko::framework::gtk {
namespace {

// Longer than a frame of the view takes to reach its store after the page's word.
constexpr guint kQuietMs = 150;

void add_pixels(cairo_region_t* region, const std::optional<std::vector<RoundedBox>>& shapes) {
  if (!shapes) return;
  for (const RoundedBox& box : *shapes) {
    const cairo_rectangle_int_t pixels = pixels_of(box);
    cairo_region_union_rectangle(region, &pixels);
  }
}

}  // namespace

cairo_rectangle_int_t pixels_of(const RoundedBox& box) {
  const int left = static_cast<int>(std::floor(box.x)) - 1;
  const int top = static_cast<int>(std::floor(box.y)) - 1;
  return {left, top, static_cast<int>(std::ceil(box.x + box.width)) + 1 - left,
          static_cast<int>(std::ceil(box.y + box.height)) + 1 - top};
}

ViewMask::ViewMask(GtkWidget* view, std::function<void(const cairo_region_t*)> redraw)
    : view_(view), redraw_(std::move(redraw)) {
  g_object_ref(view_);
  // After the view's own handler, which paints its store over the whole area
  // being drawn whatever the clip: what lies outside the shapes is erased.
  draw_handler_ = g_signal_connect_after(view_, "draw", G_CALLBACK(&ViewMask::on_draw), this);
}

ViewMask::~ViewMask() {
  if (quiet_source_ != 0) g_source_remove(quiet_source_);
  if (draw_handler_ != 0 && g_signal_handler_is_connected(view_, draw_handler_))
    g_signal_handler_disconnect(view_, draw_handler_);
  g_object_unref(view_);
}

void ViewMask::show(std::vector<RoundedBox> shapes) {
  // What leaves the clip must be drawn again (blank), and what enters it.
  cairo_region_t* changed = cairo_region_create();
  const bool first = !last_;
  add_pixels(changed, before_last_);
  add_pixels(changed, last_);
  before_last_ = std::move(last_);
  last_ = std::move(shapes);
  add_pixels(changed, last_);
  if (first) {
    // The view was shown whole so far.
    GtkAllocation all{};
    gtk_widget_get_allocation(view_, &all);
    const cairo_rectangle_int_t whole{0, 0, all.width, all.height};
    cairo_region_union_rectangle(changed, &whole);
  }
  if (!cairo_region_is_empty(changed)) redraw_(changed);
  cairo_region_destroy(changed);
  if (quiet_source_ != 0) g_source_remove(quiet_source_);
  quiet_source_ = g_timeout_add(kQuietMs, &ViewMask::on_quiet, this);
}

gboolean ViewMask::on_quiet(gpointer data) {
  auto* self = static_cast<ViewMask*>(data);
  self->quiet_source_ = 0;
  guard_entry([self] {
    cairo_region_t* changed = cairo_region_create();
    add_pixels(changed, self->before_last_);
    self->before_last_.reset();
    if (!cairo_region_is_empty(changed)) self->redraw_(changed);
    cairo_region_destroy(changed);
  });
  return G_SOURCE_REMOVE;
}

void ViewMask::add_path(cairo_t* cr, const std::vector<RoundedBox>& shapes) const {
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

gboolean ViewMask::on_draw(GtkWidget*, cairo_t* cr, gpointer data) {
  guard_entry([&] {
    const auto* self = static_cast<const ViewMask*>(data);
    if (!self->last_) return;
    // DEST_IN keeps what lies inside the shapes (overlapping ones make one
    // union) and, being unbounded, clears all else within the clip.
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_new_path(cr);
    self->add_path(cr, *self->last_);
    if (self->before_last_) self->add_path(cr, *self->before_last_);
    cairo_fill(cr);
    cairo_restore(cr);
  });
  return FALSE;
}

}  // namespace pelko::framework::gtk
