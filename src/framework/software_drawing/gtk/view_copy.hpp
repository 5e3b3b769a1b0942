#pragma once
// The view's pixels as it last painted them, kept by the program.
//
// To save memory, WebKit drops the view's store ten seconds after it started
// painting from it, over and over here, and has the page paint a new one. A
// drawing of the view in between paints nothing, or only the little the page
// repainted meanwhile: whatever the program draws over the page then (the
// music's spots, the shadows, the mask's changes) shows the desktop where the
// page was until the new store comes. So the view paints from its store only
// what the page has repainted since (`renewed`) and what the copy never held;
// everything else comes from this copy, which is never dropped.
#include <cairo.h>

#include <functional>

namespace pelko::framework::software_drawing::gtk {

class ViewCopy {
 public:
  // paint_view: has the view paint its store into a cairo context, within its clip.
  explicit ViewCopy(std::function<void(cairo_t*)> paint_view);
  ~ViewCopy();
  ViewCopy(const ViewCopy&) = delete;
  ViewCopy& operator=(const ViewCopy&) = delete;

  // The view's store holds something new in region (view px): the page drew
  // there, or the toolkit has the view drawn anew.
  void renewed(const cairo_region_t* region);
  // Paints the view (width x height px) into cr, within cr's clip: what the
  // store holds anew taken from it first, the rest from the copy.
  void paint(cairo_t* cr, int width, int height);

 private:
  std::function<void(cairo_t*)> paint_view_;
  cairo_surface_t* copy_ = nullptr;
  cairo_region_t* held_;     // what the copy holds
  cairo_region_t* renewed_;  // what the store holds that the copy does not
};

}  // namespace pelko::framework::software_drawing::gtk
