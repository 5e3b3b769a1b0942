#pragma once
// Soft box shadows painted beneath the page.
//
// A page's shadow drawn into the view's store darkens there whenever
// anything near it is repainted, as the store paints each update over its
// old pixels (see stale_pixel_sweeper.hpp). Painted here instead, each time
// the toolkit draws the view (see page_layers.hpp), it is fresh with every
// frame, and the store holds nothing translucent around the boxes. The view
// replaces whatever lies under it when it draws, so the shadows are painted
// after it and slide in behind what is there.
#include <cairo.h>

#include <vector>

#include "framework/software_drawing/soft_box.hpp"

namespace pelko::framework::software_drawing::gtk {

class ShadowLayer {
 public:
  ShadowLayer() = default;
  ~ShadowLayer();
  ShadowLayer(const ShadowLayer&) = delete;
  ShadowLayer& operator=(const ShadowLayer&) = delete;

  // Shows these shadows in place of the last ones; adds to changed where
  // what changed lies.
  void show(std::vector<SoftBox> boxes, cairo_region_t* changed);
  // Paints the shadows behind what cr holds.
  void paint(cairo_t* cr);

 private:
  struct Painted {
    SoftBox box;
    cairo_surface_t* picture = nullptr;  // made at the first paint that needs it
    int left = 0;
    int top = 0;
  };

  static void make_picture(Painted& shadow);

  std::vector<Painted> shadows_;
};

}  // namespace pelko::framework::software_drawing::gtk
