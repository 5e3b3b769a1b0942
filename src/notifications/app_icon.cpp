// An icon picture as the BMP data URL the page shows.
#include "notifications/app_icon.hpp"

#include <algorithm>
#include <vector>

#include "core/bmp_data_url.hpp"

namespace pelko::notifications {

// Checks a decoded picture's sizes against its byte count, copies its rows without padding into
// blue, green, red, alpha order, settles the alpha and has bmp_data_url encode the result.
std::optional<std::string> icon_data_url(const RgbaPicture& picture) {
  if (picture.width <= 0 || picture.height <= 0) return std::nullopt;
  if (picture.channels != 3 && picture.channels != 4) return std::nullopt;
  const auto width = static_cast<std::size_t>(picture.width);
  const auto height = static_cast<std::size_t>(picture.height);
  const auto channels = static_cast<std::size_t>(picture.channels);
  const auto stride = static_cast<std::size_t>(picture.row_stride);
  // Keeps each row's pixels within its stride: 16 pixels of 3 channels need at least 48 bytes.
  if (stride < width * channels) return std::nullopt;
  // The last row may stop right after its pixels.
  if (picture.bytes.size() < stride * (height - 1) + width * channels) return std::nullopt;

  std::vector<std::uint8_t> pixels(width * height * 4);
  bool any_alpha = false;
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* in = picture.bytes.data() + y * stride;
    std::uint8_t* out = pixels.data() + y * width * 4;
    for (std::size_t x = 0; x < width; ++x, in += channels, out += 4) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      // Three channels give 0 here, so any_alpha stays false and the pass below makes the picture
      // opaque.
      out[3] = channels == 4 ? in[3] : 0;
      any_alpha = any_alpha || out[3] != 0;
    }
  }
  if (!any_alpha) {
    // Byte 3 is the first pixel's alpha; steps of 4 leave the colours untouched.
    for (std::size_t i = 3; i < pixels.size(); i += 4)
      pixels[i] = 255;
  }
  return bmp_data_url(pixels, static_cast<std::uint32_t>(width),
                      static_cast<std::uint32_t>(height));
}

}  // namespace pelko::notifications
