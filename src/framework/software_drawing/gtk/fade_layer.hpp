#pragma once
// Rounded boxes of the page shown at an opacity of their own.
//
// A translucent thing the page draws again and again in place (the dimmed
// pill while music plays in it) adds up in the view's store until it is
// opaque (see stale_pixel_sweeper.hpp). The page draws such a thing opaque
// instead and names its box and opacity here; each time the toolkit draws
// the view (see page_layers.hpp), what the view painted inside the box is
// faded to that opacity afresh, so the store holds nothing translucent to
// add up.
#include <cairo.h>

#include <vector>

#include "framework/software_drawing/paint_message.hpp"

namespace pelko::framework::software_drawing::gtk {

class FadeLayer {
 public:
  // Fades these boxes in place of the last ones; adds to changed where what
  // changed lies.
  void show(std::vector<FadedBox> boxes, cairo_region_t* changed);
  // Fades what cr holds inside the boxes.
  void paint(cairo_t* cr) const;
  // Narrows cr's clip to outside the boxes: a style sheet's outer shadow is
  // not drawn beneath its box, so through a faded box the desktop shows.
  void clip_outside(cairo_t* cr) const;

 private:
  std::vector<FadedBox> boxes_;
};

}  // namespace pelko::framework::software_drawing::gtk
