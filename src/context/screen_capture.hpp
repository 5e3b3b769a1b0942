#pragma once
// Pixels of a rectangle of the screen, as the screen shows them.
#include <cstdint>
#include <vector>

#include "core/expected.hpp"

namespace pelko::context {

inline constexpr const char* kInvalidSizeText = "Invalid width or height";

// width × height × 4 bytes, rows from the top, each pixel blue, green, red
// and the server's fourth byte. (x, y) is the top-left corner in root window
// coordinates; the parts of the rectangle outside the screen stay 0. Sizes
// above the X protocol's 32767 are refused with kInvalidSizeText like sizes
// below 1.
Expected<std::vector<std::uint8_t>> capture_screen_region(std::int32_t x, std::int32_t y,
                                                          std::int32_t width, std::int32_t height);

}  // namespace pelko::context
