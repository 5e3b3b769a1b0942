#pragma once
// A cairo region the test owns and frees.
#include <cairo.h>

namespace pelko::framework::software_drawing::gtk {

struct Region {
  cairo_region_t* region = cairo_region_create();
  Region() = default;
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;
  ~Region() { cairo_region_destroy(region); }
};

}  // namespace pelko::framework::software_drawing::gtk
