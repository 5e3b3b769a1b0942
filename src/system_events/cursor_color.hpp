#pragma once
// The colour of the screen pixel under the mouse pointer (the island's colour
// picker).
#include <cstdint>
#include <string>

#include "core/expected.hpp"

namespace pelko::system_events {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

// "#RRGGBB", upper-case hexadecimal: {255, 128, 10} is "#FF800A".
std::string hex_color(Rgb color);

// A true-colour pixel split by the visual's channel masks, each channel
// scaled to 8 bits (a 5-bit channel's 31 is 255).
Rgb rgb_from_pixel(unsigned long pixel, unsigned long red_mask, unsigned long green_mask,
                   unsigned long blue_mask);

// "#RRGGBB" of the pixel under the pointer, as the screen shows it. Fails
// with "GetCursorPos failed" (the pointer cannot be found), "GetDC failed"
// (the screen cannot be read) or "GetPixel failed" (the pixel cannot be).
Expected<std::string> pick_cursor_color();

}  // namespace pelko::system_events
