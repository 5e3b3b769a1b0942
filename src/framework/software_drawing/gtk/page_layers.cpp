// The mask, shadows and spots painted with a transparent view.
#include "framework/software_drawing/gtk/page_layers.hpp"

#include <cstdio>
#include <utility>

#include "framework/entry_guard.hpp"
#include "framework/rendering_path.hpp"

namespace pelko::framework::software_drawing::gtk {
namespace {

// Longer than a frame of the view takes to reach its store after the page's word.
constexpr guint kQuietMs = 150;
// A word the page draws nothing after (the shapes changed where its pixels did
// not) is drawn for by itself once a frame at the slowest pace has passed.
constexpr guint kUndrawnMs = 50;

}  // namespace

PageLayers::PageLayers(GtkWidget* view, std::function<void(const cairo_region_t*)> redraw)
    : view_(view),
      redraw_(std::move(redraw)),
      copy_([view](cairo_t* cr) { GTK_WIDGET_GET_CLASS(view)->draw(view, cr); }),
      screen_(gtk_widget_get_screen(view)),
      pending_(cairo_region_create()) {
  g_object_ref(view_);
  g_signal_connect(screen_, "composited-changed", G_CALLBACK(&PageLayers::on_composited_changed),
                   this);
  follow_compositor(true);
  // In place of the view's own handler, which would paint its store, and of
  // any connected after this: the window's shape is told what is drawn by a
  // handler connected before (painted_shape.hpp).
  draw_handler_ = g_signal_connect(view_, "draw", G_CALLBACK(&PageLayers::on_draw), this);
}

PageLayers::~PageLayers() {
  if (quiet_source_ != 0) g_source_remove(quiet_source_);
  if (undrawn_source_ != 0) g_source_remove(undrawn_source_);
  cairo_region_destroy(pending_);
  g_signal_handlers_disconnect_by_data(screen_, this);
  if (draw_handler_ != 0 && g_signal_handler_is_connected(view_, draw_handler_))
    g_signal_handler_disconnect(view_, draw_handler_);
  g_object_unref(view_);
}

void PageLayers::take(PaintMessage& message) {
  if (message.shapes) {
    // A word whose outlines cannot be placed would hide what the page draws there.
    auto outlines = forms_.place(std::move(message.forms), message.placed);
    if (outlines)
      message.shapes->outlines = std::move(*outlines);
    else
      message.shapes.reset();
  }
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
    // Words come each frame while things move: the timer is set once and
    // looks at the last word's time when it fires.
    last_word_us_ = g_get_monotonic_time();
    if (quiet_source_ == 0) quiet_source_ = g_timeout_add(kQuietMs, &PageLayers::on_quiet, this);
  }
  // Unblended, the translucent layers are kept for a compositor to come, but
  // nothing is drawn again for them.
  cairo_region_t* translucent = blended_ ? cairo_region_reference(changed) : cairo_region_create();
  if (message.faded) faded_.show(std::move(*message.faded), translucent);
  if (message.shadows) shadows_.show(std::move(*message.shadows), translucent);
  if (message.beneath) beneath_.show(std::move(*message.beneath), translucent);
  if (message.spots) spots_.show(std::move(*message.spots), translucent);
  cairo_region_destroy(translucent);
  if (!cairo_region_is_empty(changed)) {
    // The shapes and the spots beneath follow what the page draws next: drawn
    // with it, they change on screen in the same pass as its pixels.
    if (message.shapes || message.beneath) {
      if (cairo_region_is_empty(pending_)) pending_since_us_ = g_get_monotonic_time();
      cairo_region_union(pending_, changed);
      if (undrawn_source_ == 0)
        undrawn_source_ = g_timeout_add(kUndrawnMs, &PageLayers::on_undrawn, this);
    } else {
      redraw_(changed);
    }
  }
  cairo_region_destroy(changed);
}

void PageLayers::page_drew(cairo_region_t* region) {
  copy_.renewed(region);
  // The page measures its shapes as it starts a frame and tells them before
  // that frame's pixels come: its first drawing after a word shows what the
  // word describes, and the word before it no longer counts. Kept any
  // longer, the shapes of where a walking pet just was would show the view's
  // old pixels there (its outlines of frames before) as a band behind it.
  mask_.settle(region);
  cairo_region_union(region, pending_);
  cairo_region_destroy(pending_);
  pending_ = cairo_region_create();
}

void PageLayers::redraw_pending() {
  if (cairo_region_is_empty(pending_)) return;
  cairo_region_t* changed = pending_;
  pending_ = cairo_region_create();
  redraw_(changed);
  cairo_region_destroy(changed);
}

gboolean PageLayers::on_undrawn(gpointer data) {
  auto* self = static_cast<PageLayers*>(data);
  self->undrawn_source_ = 0;
  if (cairo_region_is_empty(self->pending_)) return G_SOURCE_REMOVE;
  // Set for an earlier word the page has drawn since: wait out the latest's time.
  const gint64 waited_ms = (g_get_monotonic_time() - self->pending_since_us_) / 1000;
  if (waited_ms < kUndrawnMs) {
    self->undrawn_source_ =
        g_timeout_add(static_cast<guint>(kUndrawnMs - waited_ms), &PageLayers::on_undrawn, self);
    return G_SOURCE_REMOVE;
  }
  guard_entry([self] { self->redraw_pending(); });
  return G_SOURCE_REMOVE;
}

gboolean PageLayers::on_quiet(gpointer data) {
  auto* self = static_cast<PageLayers*>(data);
  self->quiet_source_ = 0;
  const gint64 quiet_for_ms = (g_get_monotonic_time() - self->last_word_us_) / 1000;
  if (quiet_for_ms < kQuietMs) {
    self->quiet_source_ =
        g_timeout_add(static_cast<guint>(kQuietMs - quiet_for_ms), &PageLayers::on_quiet, self);
    return G_SOURCE_REMOVE;
  }
  guard_entry([self] {
    cairo_region_t* changed = cairo_region_create();
    self->mask_.settle(changed);
    if (!cairo_region_is_empty(changed)) self->redraw_(changed);
    cairo_region_destroy(changed);
  });
  return G_SOURCE_REMOVE;
}

void PageLayers::on_composited_changed(GdkScreen*, gpointer self) {
  guard_entry([&] { static_cast<PageLayers*>(self)->follow_compositor(false); });
}

void PageLayers::follow_compositor(bool at_start) {
  const bool blended = gdk_screen_is_composited(screen_);
  if (!at_start && blended == blended_) return;
  blended_ = blended;
  std::fprintf(stderr, "%s\n", translucency_line(blended).c_str());
  if (at_start) return;
  GtkAllocation all{};
  gtk_widget_get_allocation(view_, &all);
  const cairo_rectangle_int_t whole{0, 0, all.width, all.height};
  cairo_region_t* changed = cairo_region_create_rectangle(&whole);
  redraw_(changed);
  cairo_region_destroy(changed);
}

gboolean PageLayers::on_draw(GtkWidget*, cairo_t* cr, gpointer data) {
  guard_entry([&] {
    auto* self = static_cast<PageLayers*>(data);
    GtkAllocation all{};
    gtk_widget_get_allocation(self->view_, &all);
    self->copy_.paint(cr, all.width, all.height);
    self->mask_.paint(cr);
    if (!self->blended_) return;
    self->faded_.paint(cr);
    cairo_save(cr);
    self->faded_.clip_outside(cr);
    self->shadows_.paint(cr);
    cairo_restore(cr);
    self->beneath_.paint(cr);
    self->spots_.paint(cr);
  });
  return TRUE;
}

}  // namespace pelko::framework::software_drawing::gtk
