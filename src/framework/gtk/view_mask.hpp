#pragma once
// Shows a transparent view only where its page says it draws something.
//
// The view's store keeps old pixels wherever the page turned transparent (see
// stale_pixel_sweeper.hpp): the path a pet flew, the outline of a pill that
// shrank, a bubble that went. The page tells where it draws now (its pill, its
// pet, its bubble: rounded boxes), and the view is shown only inside them:
// what it left anywhere else never reaches the screen, however long the store
// keeps it, and costs nothing to hide. The view paints its store over all it
// is asked to draw, clip or not, so what lies outside is erased after it, in
// whole pixels.
// The shapes of the page's last two words count, so a frame that reaches the
// store a moment before or after the word that describes it is not cut; once
// the page has said nothing new for a moment (`settle`), its last word's
// alone. Until the page says anything the view is shown whole.
#include <cairo.h>

#include <optional>
#include <vector>

#include "framework/paint_message.hpp"

namespace pelko::framework::gtk {

class ViewMask {
 public:
  // The page draws only inside shapes (view px) from now on; adds to changed
  // what must be drawn again. first_word: the whole view is to be drawn again.
  void show(std::vector<RoundedBox> shapes, cairo_region_t* changed, bool* first_word);
  // The page has been quiet for a moment: only its last word counts.
  void settle(cairo_region_t* changed);
  // Erases what cr (a view of width x height) holds outside the shapes.
  void paint(cairo_t* cr, int width, int height) const;

 private:
  std::optional<std::vector<RoundedBox>> last_;
  std::optional<std::vector<RoundedBox>> before_last_;
};

// The whole pixels a rounded box touches.
cairo_rectangle_int_t pixels_of(const RoundedBox& box);

}  // namespace pelko::framework::gtk
