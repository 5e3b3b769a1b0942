// Pictures written as BMP data URLs.
#include "core/bmp_data_url.hpp"

#include <vector>

#include "core/base64.hpp"

namespace pelko {
namespace {

// The 14-byte file header plus the 40-byte info header, 14 + 40 = 54, which is also the offset
// where the pixels start.
constexpr std::uint32_t kHeaderBytes = 54;

// Writes the low byte first whatever the host's byte order, so 32 becomes 20 00 in hex. The buffer
// must already reach past the last byte written, since nothing here grows it.
void put_u16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t value) {
  out[at] = static_cast<std::uint8_t>(value);
  out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void put_u32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::string bmp_data_url(std::span<const std::uint8_t> pixels, std::uint32_t width,
                         std::uint32_t height) {
  const auto pixel_bytes = static_cast<std::uint32_t>(pixels.size());
  // Zero-filled, so header fields not set below stay 0, among them the compression field, where 0
  // means uncompressed.
  std::vector<std::uint8_t> file(kHeaderBytes + pixels.size());
  file[0] = 'B';
  file[1] = 'M';
  put_u32(file, 2, kHeaderBytes + pixel_bytes);
  put_u32(file, 10, kHeaderBytes);
  put_u32(file, 14, 40);
  put_u32(file, 18, width);
  // Negated in 64 bits, then wrapped to 32: height 2 gives -2, stored as 0xFFFFFFFE.
  put_u32(file, 22, static_cast<std::uint32_t>(-static_cast<std::int64_t>(height)));  // top-down
  put_u16(file, 26, 1);
  put_u16(file, 28, 32);
  put_u32(file, 34, pixel_bytes);
  std::copy(pixels.begin(), pixels.end(), file.begin() + kHeaderBytes);

  std::string url = "data:image/bmp;base64,";
  append_base64(url, file);
  return url;
}

}  // namespace pelko
