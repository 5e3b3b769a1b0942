#pragma once
// Pictures for the page as self-contained data URLs: an uncompressed 32-bit
// BMP, top row first, Base64 encoded.
#include <cstdint>
#include <span>
#include <string>

namespace pelko {

// "data:image/bmp;base64," and the 54-byte header followed by the pixels as
// they are: width × height × 4 bytes, blue, green, red, alpha, rows from the
// top without gaps.
std::string bmp_data_url(std::span<const std::uint8_t> pixels, std::uint32_t width,
                         std::uint32_t height);

}  // namespace pelko
