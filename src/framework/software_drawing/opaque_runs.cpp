// Finding the runs of opaque pixels in a picture, row by row.
#include "framework/software_drawing/opaque_runs.hpp"

#include <cstring>

namespace pelko::framework::software_drawing {

// Scans each row for stretches of pixels at or above the alpha threshold and returns each as a
// rectangle one pixel high, shifted by left and top.
std::vector<DrawnRect> opaque_runs(const std::uint8_t* pixels, int width, int height,
                                   std::size_t stride, int left, int top) {
  std::vector<DrawnRect> runs;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * stride;
    int start = -1;
    // Goes one step past the row, where nothing counts as opaque, to close a run touching the
    // edge: with width 4 and pixels 2 and 3 opaque, x 4 ends a run of 2.
    for (int x = 0; x <= width; ++x) {
      bool opaque = false;
      if (x < width) {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, row + 4 * static_cast<std::size_t>(x), sizeof pixel);
        opaque = (pixel >> 24) >= kOpaqueAlpha;
      }
      if (opaque && start < 0) {
        start = x;
      } else if (!opaque && start >= 0) {
        runs.push_back({left + start, top + y, x - start, 1});
        start = -1;
      }
    }
  }
  return runs;
}

}  // namespace pelko::framework::software_drawing
