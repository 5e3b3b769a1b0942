// The mask, shadows and spots painted with a transparent view.
#include "framework/gtk/page_layers.hpp"

#include <utility>

#include "framework/entry_guard.hpp"

namespace pelko::framework::gtk {
namespace {

// Longer than a frame of the view takes to reach its store after the page's word.
constexpr guint kQuietMs = 150;

}  // namespace

PageLayers::PageLayers(GtkWidget* view, std::function<void(const cairo_region_t*)> redraw)
    : view_(view), redraw_(std::move(redraw)) {
  g_object_ref(view_);
  // After the view's own handler, which paints its store.
  draw_handler_ = g_signal_connect_after(view_, "draw", G_CALLBACK(&PageLayers::on_draw), this);
}

PageLayers::~PageLayers() {
  if (quiet_source_ != 0) g_source_remove(quiet_source_);
  if (draw_handler_ != 0 && g_signal_handler_is_connected(view_, draw_handler_))
    g_signal_handler_disconnect(view_, draw_handler_);
  g_object_unref(view_);
}

void PageLayers::take(PaintMessage& message) {
  cairo_region_t* changed = cairo_region_create();
  if (message.shapes) {
    bool first_word = false;
    mask_.show(std::move(*message.shapes), changed, &first_word);
    if (first_word) {
      // The view was shown whole so far.
      GtkAllocation all{};
      gtk_widget_get_allocation(view_, &all);
      const cairo_rectangle_int_t whole{0, 0, all.width, all.height};
      cairo_region_union_rectangle(changed, &whole);
    }
    if (quiet_source_ != 0) g_source_remove(quiet_source_);
    quiet_source_ = g_timeout_add(kQuietMs, &PageLayers::on_quiet, this);
  }
  if (message.shadows) shadows_.show(std::move(*message.shadows), changed);
  if (message.spots) spots_.show(std::move(*message.spots), changed);
  if (!cairo_region_is_empty(changed)) redraw_(changed);
  cairo_region_destroy(changed);
}

gboolean PageLayers::on_quiet(gpointer data) {
  auto* self = static_cast<PageLayers*>(data);
  self->quiet_source_ = 0;
  guard_entry([self] {
    cairo_region_t* changed = cairo_region_create();
    self->mask_.settle(changed);
    if (!cairo_region_is_empty(changed)) self->redraw_(changed);
    cairo_region_destroy(changed);
  });
  return G_SOURCE_REMOVE;
}

gboolean PageLayers::on_draw(GtkWidget* view, cairo_t* cr, gpointer data) {
  guard_entry([&] {
    auto* self = static_cast<PageLayers*>(data);
    self->mask_.paint(cr, gtk_widget_get_allocated_width(view),
                      gtk_widget_get_allocated_height(view));
    self->shadows_.paint(cr);
    self->spots_.paint(cr);
  });
  return FALSE;
}

}  // namespace pelko::framework::gtk
