// Repainting a transparent web view afresh when old pixels are left behind.
#include "framework/gtk/stale_pixel_sweeper.hpp"

#include <cmath>

#include "framework/entry_guard.hpp"

namespace pelko::framework::gtk {
namespace {

// How often drawing is looked at while the page draws.
constexpr guint kCheckEveryMs = 250;
// Long enough for WebKit to take the narrower size before the view widens.
constexpr guint kNarrowForMs = 60;

}  // namespace

StalePixelSweeper::StalePixelSweeper(GtkWidget* view) : view_(view) {
  g_object_ref(view_);
  draw_handler_ =
      g_signal_connect_after(view_, "draw", G_CALLBACK(&StalePixelSweeper::on_draw), this);
}

StalePixelSweeper::~StalePixelSweeper() {
  if (check_source_ != 0) g_source_remove(check_source_);
  if (restore_source_ != 0) g_source_remove(restore_source_);
  // Destroying the view has already dropped its handlers.
  if (draw_handler_ != 0 && g_signal_handler_is_connected(view_, draw_handler_))
    g_signal_handler_disconnect(view_, draw_handler_);
  g_object_unref(view_);
}

gboolean StalePixelSweeper::on_draw(GtkWidget*, cairo_t* cr, gpointer data) {
  guard_entry([&] {
    auto* self = static_cast<StalePixelSweeper*>(data);
    GdkRectangle clip{};
    if (!gdk_cairo_get_clip_rectangle(cr, &clip)) return;
    // A draw of the whole view (a sweep's fresh store, the window shown
    // again) says nothing about what moved. Within a pixel: while a sweep
    // ends, WebKit may still draw at the narrowed size.
    GtkAllocation view{};
    gtk_widget_get_allocation(self->view_, &view);
    if (clip.x <= 0 && clip.y <= 0 && clip.x + clip.width >= view.width - 1 &&
        clip.y + clip.height >= view.height - 1)
      return;
    // Each piece on its own: things drawn far apart (the pet walking, a
    // clock ticking in the pill) are tracked apart.
    cairo_rectangle_list_t* pieces = cairo_copy_clip_rectangle_list(cr);
    const auto now = StaleAreaTracker::Clock::now();
    if (pieces->status == CAIRO_STATUS_SUCCESS) {
      for (int i = 0; i < pieces->num_rectangles; ++i) {
        const cairo_rectangle_t& piece = pieces->rectangles[i];
        self->tracker_.drawn(
            {static_cast<int>(piece.x), static_cast<int>(piece.y),
             static_cast<int>(std::ceil(piece.width)), static_cast<int>(std::ceil(piece.height))},
            now);
      }
    } else {
      self->tracker_.drawn({clip.x, clip.y, clip.width, clip.height}, now);
    }
    cairo_rectangle_list_destroy(pieces);
    self->arm_check();
  });
  return FALSE;
}

void StalePixelSweeper::arm_check() {
  if (check_source_ != 0 || restore_source_ != 0) return;
  check_source_ = g_timeout_add(kCheckEveryMs, &StalePixelSweeper::on_check, this);
}

gboolean StalePixelSweeper::on_check(gpointer data) {
  auto* self = static_cast<StalePixelSweeper*>(data);
  self->check_source_ = 0;
  guard_entry([self] {
    const auto now = StaleAreaTracker::Clock::now();
    if (!self->tracker_.should_sweep(now)) {
      // Look again only while time alone may still call for a sweep: a view
      // whose last drawings add up to too little sleeps until it draws again.
      if (self->tracker_.worth_another_look(now)) self->arm_check();
      return;
    }
    self->tracker_.swept(now);
    gtk_widget_set_margin_end(self->view_, 1);
    self->restore_source_ = g_timeout_add(kNarrowForMs, &StalePixelSweeper::on_restore, self);
  });
  return G_SOURCE_REMOVE;
}

gboolean StalePixelSweeper::on_restore(gpointer data) {
  auto* self = static_cast<StalePixelSweeper*>(data);
  self->restore_source_ = 0;
  guard_entry([self] {
    gtk_widget_set_margin_end(self->view_, 0);
    self->tracker_.swept(StaleAreaTracker::Clock::now());
  });
  return G_SOURCE_REMOVE;
}

}  // namespace pelko::framework::gtk
