#pragma once
// One pixel of an image surface, as cairo stores it (premultiplied ARGB).
#include <cairo.h>

#include <cstdint>
#include <cstring>

namespace pelko::framework::software_drawing::gtk {

inline std::uint32_t pixel_at(cairo_surface_t* surface, int x, int y) {
  cairo_surface_flush(surface);
  std::uint32_t pixel = 0;
  std::memcpy(
      &pixel,
      cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + x * 4,
      4);
  return pixel;
}

}  // namespace pelko::framework::software_drawing::gtk
