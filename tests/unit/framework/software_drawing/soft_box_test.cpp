// A rounded box's soft shadow, as a style sheet's box-shadow draws it.
#include "framework/software_drawing/soft_box.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace pelko::framework::software_drawing {
namespace {

const SoftBox kPill{100, 50, 200, 40, 20, 12, 0, 0, 0, 0.5};

TEST(SoftBox, FallsOffFromFullInsideToHalfAtTheEdgeToNothingBeyondItsReach) {
  EXPECT_NEAR(soft_box_alpha(kPill, 200, 70), 0.5, 1e-3) << "deep inside";
  EXPECT_NEAR(soft_box_alpha(kPill, 200, 90), 0.25, 1e-6) << "on the bottom edge";
  EXPECT_NEAR(soft_box_alpha(kPill, 200, 50), 0.25, 1e-6) << "on the top edge";
  EXPECT_LT(soft_box_alpha(kPill, 200, 90 + soft_box_reach(kPill)), 0.001);
  // The rounded corner: the box's corner point lies outside the rounded edge.
  EXPECT_LT(soft_box_alpha(kPill, 100, 50), 0.25);
  EXPECT_GT(soft_box_alpha(kPill, 100, 50), 0.0);
  // Without blur, a hard edge.
  SoftBox hard = kPill;
  hard.blur = 0;
  EXPECT_EQ(soft_box_alpha(hard, 200, 89), 0.5);
  EXPECT_EQ(soft_box_alpha(hard, 200, 91), 0.0);
}

TEST(SoftBox, PaintsPremultipliedColour) {
  SoftBox mint = kPill;
  mint.red = 168;
  mint.green = 232;
  mint.blue = 213;
  std::vector<std::uint32_t> pixels(4 * 4);
  paint_soft_box(mint, reinterpret_cast<std::uint8_t*>(pixels.data()), 4, 4, 16, 198, 68);
  const std::uint32_t pixel = pixels[5];
  const std::uint32_t alpha = pixel >> 24;
  EXPECT_NEAR(alpha, 128, 1);
  EXPECT_NEAR((pixel >> 16) & 0xff, (168 * alpha + 127) / 255, 1);
  EXPECT_NEAR(pixel & 0xff, (213 * alpha + 127) / 255, 1);
}

}  // namespace
}  // namespace pelko::framework::software_drawing
