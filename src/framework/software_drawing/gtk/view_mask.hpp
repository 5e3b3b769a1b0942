#pragma once
// Shows a transparent view only where its page says it draws something.
//
// The view's store keeps old pixels wherever the page turned transparent (see
// stale_pixel_sweeper.hpp): the path a pet flew, the outline of a pill that
// shrank, a bubble that went. The page tells where it draws now (its pill, its
// bubble: rounded boxes; its pet's turned parts: outlines), and the view is shown only inside them:
// what it left anywhere else never reaches the screen, however long the store
// keeps it, and costs nothing to hide. The view paints its store over all it
// is asked to draw, clip or not, so what lies outside is erased after it, in
// whole pixels.
// The shapes of the page's last two words count, so a frame that reaches the
// store a moment before or after the word that describes it is not cut; once
// the page has drawn after its word, or said nothing new for a moment
// (`settle`), its last word's alone. Until the page says anything the view is
// shown whole.
#include <gtk/gtk.h>

#include <memory>

#include "framework/software_drawing/paint_message.hpp"

namespace pelko::framework::software_drawing::gtk {

class ViewMask {
 public:
  ViewMask();
  ~ViewMask();
  ViewMask(const ViewMask&) = delete;
  ViewMask& operator=(const ViewMask&) = delete;

  // The page draws only inside shapes (view px) from now on; adds to changed
  // what must be drawn again. first_word: the whole view is to be drawn again.
  void show(PageShapes shapes, cairo_region_t* changed, bool* first_word);
  // The page has been quiet for a moment: only its last word counts.
  void settle(cairo_region_t* changed);
  // Erases what cr (the view, clipped to what is being drawn) holds outside the shapes.
  void paint(cairo_t* cr) const;

 private:
  struct RegionFree {
    void operator()(cairo_region_t* region) const { cairo_region_destroy(region); }
  };
  using OwnedRegion = std::unique_ptr<cairo_region_t, RegionFree>;

  // Recounts the pixels shown; adds to changed those that enter or leave them.
  void keep(cairo_region_t* changed);

  // The whole pixels inside the shapes of the last word and of the one before
  // it, each worked out once as the word comes.
  OwnedRegion last_;
  OwnedRegion before_last_;
  cairo_region_t* kept_;  // the union of the two: what is shown
};

}  // namespace pelko::framework::software_drawing::gtk
