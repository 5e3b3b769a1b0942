#pragma once
// Soft box shadows painted by the toolkit beneath the page's view.
//
// A page's shadow drawn into the view's store darkens there whenever
// anything near it is repainted, as the store paints each update over its
// old pixels (see stale_pixel_sweeper.hpp). Drawn beneath the view instead,
// where the view is transparent, it is painted afresh with every frame the
// toolkit draws, and the store holds nothing translucent around the boxes.
// The view replaces whatever lies under it when it draws, so this layer is
// drawn after it and slides its shadows in behind what is there.
#include <gtk/gtk.h>

#include <vector>

#include "framework/soft_box.hpp"

namespace pelko::framework::gtk {

class ShadowLayer {
 public:
  ShadowLayer();
  ~ShadowLayer();
  ShadowLayer(const ShadowLayer&) = delete;
  ShadowLayer& operator=(const ShadowLayer&) = delete;

  GtkWidget* widget() const { return area_; }
  // Main thread: shows these shadows in place of the last ones.
  void show(std::vector<SoftBox> boxes);

 private:
  struct Painted {
    SoftBox box;
    cairo_surface_t* picture = nullptr;  // made at the first draw that needs it
    int left = 0;
    int top = 0;
  };

  static gboolean on_draw(GtkWidget* area, cairo_t* cr, gpointer self);
  void invalidate_shadows(cairo_region_t* region) const;
  static void make_picture(Painted& shadow);

  GtkWidget* area_;
  std::vector<Painted> shadows_;
};

}  // namespace pelko::framework::gtk
