// Rebuilding a transparent web view's store when old pixels are left behind.
#include "framework/software_drawing/gtk/stale_pixel_sweeper.hpp"

#include <algorithm>
#include <utility>

#include "framework/entry_guard.hpp"

namespace pelko::framework::software_drawing::gtk {
namespace {

constexpr const char* kSweeperKey = "pelko-stale-pixel-sweeper";
// A fresh store that has not come by then never will (the view went away
// meanwhile): drawings count again.
constexpr auto kStoreTimeout = std::chrono::seconds(1);

SweepSchedule::Clock::time_point now() {
  return SweepSchedule::Clock::now();
}

}  // namespace

StalePixelSweeper::StalePixelSweeper(GtkWidget* view, std::function<void()> rebuild)
    : view_(view), rebuild_(std::move(rebuild)) {
  g_object_ref(view_);
  g_signal_connect_after(view_, "realize", G_CALLBACK(&StalePixelSweeper::on_realize), this);
  g_signal_connect(view_, "map", G_CALLBACK(&StalePixelSweeper::on_map), this);
  if (gtk_widget_get_realized(view_)) on_realize(view_, this);
}

StalePixelSweeper::~StalePixelSweeper() {
  if (timer_ != 0) g_source_remove(timer_);
  if (watched_ != nullptr) {
    gdk_window_set_invalidate_handler(watched_, nullptr);
    g_object_set_data(G_OBJECT(watched_), kSweeperKey, nullptr);
    g_object_unref(watched_);
  }
  g_signal_handlers_disconnect_by_data(view_, this);
  g_object_unref(view_);
}

void StalePixelSweeper::on_realize(GtkWidget* view, gpointer data) {
  guard_entry([&] {
    auto* self = static_cast<StalePixelSweeper*>(data);
    GdkWindow* window = gtk_widget_get_window(view);
    if (window == nullptr || window == self->watched_) return;
    if (self->watched_ != nullptr) {
      gdk_window_set_invalidate_handler(self->watched_, nullptr);
      g_object_unref(self->watched_);
    }
    self->watched_ = GDK_WINDOW(g_object_ref(window));
    g_object_set_data(G_OBJECT(window), kSweeperKey, self);
    gdk_window_set_invalidate_handler(window, &StalePixelSweeper::on_invalidate);
  });
}

// Shown again after being hidden: its store may hold what it showed before.
void StalePixelSweeper::on_map(GtkWidget*, gpointer data) {
  guard_entry([&] {
    auto* self = static_cast<StalePixelSweeper*>(data);
    self->schedule_.shown(now());
    self->reconsider();
  });
}

void StalePixelSweeper::on_invalidate(GdkWindow* window, cairo_region_t* region) {
  guard_entry([&] {
    auto* self = static_cast<StalePixelSweeper*>(g_object_get_data(G_OBJECT(window), kSweeperKey));
    if (self == nullptr) return;
    self->invalidated(region);
    if (!self->own_redraw_ && self->page_drawn_) self->page_drawn_(region);
  });
}

void StalePixelSweeper::invalidated(const cairo_region_t* region) {
  if (own_redraw_) return;
  const auto at = now();
  const cairo_rectangle_int_t whole{0, 0, gdk_window_get_width(watched_),
                                    gdk_window_get_height(watched_)};
  // The whole view at once: a fresh store, or the toolkit's own redraw (the
  // window shown, resized, uncovered), which says nothing of what moved.
  if (cairo_region_contains_rectangle(region, &whole) == CAIRO_REGION_OVERLAP_IN) {
    if (awaiting_store_) {
      awaiting_store_ = false;
      schedule_.rebuilt(at);
      reconsider();
    }
    return;
  }
  if (awaiting_store_) {
    if (at - asked_at_ < kStoreTimeout) return;
    awaiting_store_ = false;
  }
  const int count = cairo_region_num_rectangles(region);
  for (int i = 0; i < count; ++i) {
    cairo_rectangle_int_t piece{};
    cairo_region_get_rectangle(region, i, &piece);
    schedule_.drawn({piece.x, piece.y, piece.width, piece.height}, at);
  }
  // While a timer waits, a drawing changes nothing but what the page's word
  // makes urgent; asking the schedule costs a look over the whole view.
  if (timer_ == 0 || schedule_.next(at) < timer_due_) reconsider();
}

void StalePixelSweeper::moving(bool moving) {
  schedule_.moving(moving, now());
  reconsider();
}

void StalePixelSweeper::reconsider() {
  const auto at = now();
  const auto due = schedule_.next(at);
  if (!due) return;
  if (*due <= at) {
    rebuild_now();
    return;
  }
  if (timer_ != 0) {
    if (timer_due_ <= *due) return;
    g_source_remove(timer_);
  }
  timer_due_ = *due;
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*due - at);
  timer_ = g_timeout_add(static_cast<guint>(std::max<std::int64_t>(1, wait.count())),
                         &StalePixelSweeper::on_timer, this);
}

gboolean StalePixelSweeper::on_timer(gpointer data) {
  auto* self = static_cast<StalePixelSweeper*>(data);
  self->timer_ = 0;
  guard_entry([self] { self->reconsider(); });
  return G_SOURCE_REMOVE;
}

void StalePixelSweeper::rebuild_now() {
  // A hidden view is rebuilt once it shows (map): no store is drawn meanwhile.
  if (!gtk_widget_get_mapped(view_)) return;
  if (timer_ != 0) {
    g_source_remove(timer_);
    timer_ = 0;
  }
  const auto at = now();
  schedule_.rebuilt(at);
  awaiting_store_ = true;
  asked_at_ = at;
  rebuild_();
}

}  // namespace pelko::framework::software_drawing::gtk
