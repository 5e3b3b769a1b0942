// The opaque parts of a picture, row by row.
#include "framework/software_drawing/opaque_runs.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace pelko::framework::software_drawing {

bool operator==(const DrawnRect& a, const DrawnRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

namespace {

// Rows of '#' (opaque), '+' (alpha 128, counts), '-' (alpha 127) and '.'
// (clear), 4 bytes a pixel with a padded stride, as cairo lays them out.
std::vector<std::uint8_t> picture(const std::vector<std::string>& rows, std::size_t stride) {
  std::vector<std::uint8_t> bytes(stride * rows.size(), 0xEE);
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      const char c = rows[y][x];
      const std::uint32_t alpha = c == '#' ? 255 : c == '+' ? 128 : c == '-' ? 127 : 0;
      const std::uint32_t pixel = (alpha << 24) | 0x00102030;
      std::memcpy(&bytes[y * stride + 4 * x], &pixel, 4);
    }
  }
  return bytes;
}

TEST(OpaqueRuns, OneRectanglePerRunOfOpaquePixelsInARowPlacedOnThePage) {
  const auto bytes = picture({"..##.+#", "-------", "#.....#", "+++++++"}, 32);
  const auto runs = opaque_runs(bytes.data(), 7, 4, 32, 100, 50);
  const std::vector<DrawnRect> expected = {
      {102, 50, 2, 1}, {105, 50, 2, 1}, {100, 52, 1, 1}, {106, 52, 1, 1}, {100, 53, 7, 1}};
  EXPECT_EQ(runs, expected);
  EXPECT_TRUE(opaque_runs(bytes.data(), 7, 0, 32, 0, 0).empty());
}

}  // namespace
}  // namespace pelko::framework::software_drawing
