#pragma once
// Shows a transparent view only where its page says it draws something.
//
// The view's store keeps old pixels wherever the page turned transparent (see
// stale_pixel_sweeper.hpp): the path a pet flew, the outline of a pill that
// shrank, a bubble that went. The page tells where it draws now (its pill, its
// pet, its bubble: rounded boxes), and the view is painted only inside them:
// what it left anywhere else never reaches the screen, however long the store
// keeps it, and costs nothing to hide. (The view paints its store over all
// it is asked to draw, clip or not, so what lies outside is erased after it.) Each drawing of the view is clipped to
// the shapes of the page's last two words, so a frame that reaches the store
// a moment before or after the word that describes it is not cut.
// Until the page says anything the view is shown whole.
#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <vector>

#include "framework/paint_message.hpp"

namespace pelko::framework::gtk {

class ViewMask {
 public:
  // view: the transparent view; redraw: has the given part of the window
  // drawn again, without telling the view that anything in it changed.
  ViewMask(GtkWidget* view, std::function<void(const cairo_region_t*)> redraw);
  ~ViewMask();
  ViewMask(const ViewMask&) = delete;
  ViewMask& operator=(const ViewMask&) = delete;

  // Main thread: the page draws only inside shapes (view px) from now on.
  void show(std::vector<RoundedBox> shapes);

 private:
  static gboolean on_draw(GtkWidget* view, cairo_t* cr, gpointer self);
  static gboolean on_quiet(gpointer self);
  void add_path(cairo_t* cr, const std::vector<RoundedBox>& shapes) const;

  GtkWidget* view_;
  std::function<void(const cairo_region_t*)> redraw_;
  std::optional<std::vector<RoundedBox>> last_;
  std::optional<std::vector<RoundedBox>> before_last_;
  gulong draw_handler_ = 0;
  guint quiet_source_ = 0;
};

// The whole pixels a rounded box touches.
cairo_rectangle_int_t pixels_of(const RoundedBox& box);

}  // namespace pelko::framework::gtk
