#pragma once
// Soft round spots painted over the page, for the page's translucent things
// that change every frame (falling dots, a breathing glow).
//
// Drawn by the page, such things add up in the view's store, which paints
// each update over its old pixels (see stale_pixel_sweeper.hpp): a glow
// darkens, dots leave streaks, the shadows beneath them build up. Painted
// here, over the view each time the toolkit draws it (see page_layers.hpp),
// they always show exactly the last frame, and the view's store beneath is
// not touched by them at all. A layer beneath the page paints its spots
// under what the view shows (the free pet's ground shadow, under its feet).
#include <cairo.h>

#include "framework/software_drawing/paint_message.hpp"

namespace pelko::framework::software_drawing::gtk {

class SpotLayer {
 public:
  enum class Place { over, beneath };
  explicit SpotLayer(Place place = Place::over) : place_(place) {}

  // Shows frame in place of the last one; adds to changed where either lies.
  void show(SpotFrame frame, cairo_region_t* changed);
  // Paints the spots over (or beneath) what cr holds.
  void paint(cairo_t* cr) const;

 private:
  void add_boxes(cairo_region_t* region) const;

  Place place_;
  SpotFrame frame_;
};

}  // namespace pelko::framework::software_drawing::gtk
