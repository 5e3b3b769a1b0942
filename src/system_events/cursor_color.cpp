// Turning the pixel under the pointer into the page's colour text.
#include "system_events/cursor_color.hpp"

#include <bit>
#include <cstdio>

namespace pelko::system_events {
namespace {

std::uint8_t channel(unsigned long pixel, unsigned long mask) {
  // An empty mask would shift by the full width of the type, which is undefined, and then divide
  // by a max of 0.
  if (mask == 0) return 0;
  const unsigned long value = (pixel & mask) >> std::countr_zero(mask);
  const unsigned long max = mask >> std::countr_zero(mask);
  // Adding max / 2 rounds to nearest: 16 in a 5-bit channel gives (4080 + 15) / 31 = 132, where
  // plain division gives 131.
  return static_cast<std::uint8_t>((value * 255 + max / 2) / max);
}

}  // namespace

std::string hex_color(Rgb color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", color.red, color.green, color.blue);
  return text;
}

Rgb rgb_from_pixel(unsigned long pixel, unsigned long red_mask, unsigned long green_mask,
                   unsigned long blue_mask) {
  return {channel(pixel, red_mask), channel(pixel, green_mask), channel(pixel, blue_mask)};
}

}  // namespace pelko::system_events
