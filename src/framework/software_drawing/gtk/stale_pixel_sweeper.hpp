#pragma once
// Keeps a transparent web view free of old pixels.
//
// Without compositing, this WebKit merges each repainted area into the view's
// backing store by drawing over what is there, so where something on the
// transparent page shrank or moved away its old pixels stay on screen (a
// collapsed panel's outline, the trail of a falling pet), and translucent
// pixels repainted again and again add up (a shadow darkens). Repainting does
// not clear them; only a new backing store does, and WebKit makes one when
// the view changes size. So when the schedule (software_drawing/sweep_schedule.hpp)
// calls for it, the view's stage lays it out at its other height, which has
// the whole page painted anew into a fresh store.
//
// What the view redraws is learnt from WebKit's invalidations of the view's
// own window; those the program makes itself (its layers, page_layers.hpp,
// changed) say nothing about the store and are left out.
#include <gtk/gtk.h>

#include <functional>
#include <utility>

#include "framework/software_drawing/sweep_schedule.hpp"

namespace pelko::framework::software_drawing::gtk {

class StalePixelSweeper {
 public:
  // view: the transparent view; rebuild: makes it paint its whole page into
  // a new store.
  StalePixelSweeper(GtkWidget* view, std::function<void()> rebuild);
  ~StalePixelSweeper();
  StalePixelSweeper(const StalePixelSweeper&) = delete;
  StalePixelSweeper& operator=(const StalePixelSweeper&) = delete;

  // Main thread: the page's word that something moves fast (true) or that a
  // change has ended (false).
  void moving(bool moving);
  // Main thread: called with each area the page itself has the view draw
  // again, before it is drawn; it may add to the area.
  void on_page_drawn(std::function<void(cairo_region_t*)> drawn) { page_drawn_ = std::move(drawn); }
  // Main thread: runs redraw, whose invalidations of the view are the
  // program's own (its layers changed), not the page's drawing.
  template <class Redraw>
  void while_redrawing(Redraw&& redraw) {
    own_redraw_ = true;
    std::forward<Redraw>(redraw)();
    own_redraw_ = false;
  }

 private:
  static void on_realize(GtkWidget* view, gpointer self);
  static void on_map(GtkWidget* view, gpointer self);
  static void on_invalidate(GdkWindow* window, cairo_region_t* region);
  static gboolean on_timer(gpointer self);
  void invalidated(const cairo_region_t* region);
  void reconsider();
  void rebuild_now();

  GtkWidget* view_;
  std::function<void()> rebuild_;
  GdkWindow* watched_ = nullptr;  // the view's window, whose invalidations are read
  SweepSchedule schedule_;
  guint timer_ = 0;
  SweepSchedule::Clock::time_point timer_due_{};
  // From a rebuild's request until its fresh store comes, drawings land in
  // the old store and change nothing.
  bool awaiting_store_ = false;
  bool own_redraw_ = false;
  std::function<void(cairo_region_t*)> page_drawn_;
  SweepSchedule::Clock::time_point asked_at_{};
};

}  // namespace pelko::framework::software_drawing::gtk
