// Which whole pixels the page's shapes cover.
#include "framework/software_drawing/shape_cover.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace pelko::framework::software_drawing {
namespace {

// Checks covered_rows, which turns an outline into runs of whole pixels, by comparing them with
// hand-written rows and with a separate geometric test of every pixel. Runs are written as
// row:left-right with the right end exclusive, so "1:2-6" means columns 2 to 5 of row 1. A pixel
// belongs to the outline when its centre, half a pixel in from its corner, does.
std::string text(const std::vector<RowRun>& runs) {
  std::string out;
  for (const RowRun& r : runs)
    out += (out.empty() ? "" : " ") + std::to_string(r.row) + ':' + std::to_string(r.left) + '-' +
           std::to_string(r.right);
  return out;
}

TEST(ShapeCover, AnOutlineCoversThePixelsWhoseCentresItHolds) {
  struct Case {
    const char* what;
    Outline outline;
    const char* rows;
  };
  // In the turned square, row 5 is sampled at y = 5.5, where the outline spans x from 9.5 to 10.5.
  // Both ends are pixel centres and count as held, giving 9-11. The first sliver lies between x =
  // 0.2 and 0.4 and so misses every centre, while the second straddles x = 0.5. Reversing the
  // direction of the corners must change nothing.
  const Case cases[] = {
      {"a square turned by 45 degrees",
       {{{10, 5}, {15, 10}, {10, 15}, {5, 10}}},
       "5:9-11 6:8-12 7:7-13 8:6-14 9:5-15 10:5-15 11:6-14 12:7-13 13:8-12 14:9-11"},
      {"a sliver between pixel centres", {{{0.2, 0.2}, {0.4, 0.2}, {0.3, 2.7}}}, ""},
      {"a sliver across a column of centres",
       {{{0.4, 0.2}, {0.6, 0.2}, {0.5, 2.7}}},
       "0:0-1 1:0-1 2:0-1"},
      {"corners the other way round",
       {{{5, 10}, {10, 15}, {15, 10}, {10, 5}}},
       "5:9-11 6:8-12 7:7-13 8:6-14 9:5-15 10:5-15 11:6-14 12:7-13 13:8-12 14:9-11"},
      {"a box on whole pixels", {{{2, 1}, {6, 1}, {6, 3}, {2, 3}}}, "1:2-6 2:2-6"},
      {"no area", {{{0, 1}, {5, 1}, {9, 1}}}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(text(covered_rows(c.outline)), c.rows) << c.what;
}

TEST(ShapeCover, ATurnedPartCoversExactlyThePixelsWhoseCentresItHolds) {
  // A 30 x 12 box turned by 17 degrees about (40.3, 25.6).
  const double turn = 17 * M_PI / 180;
  const double c = std::cos(turn);
  const double s = std::sin(turn);
  Outline outline;
  // Each corner is an offset from the middle, turned and then moved into place. Spelling out the
  // first pair's type lets the element type of the list be deduced.
  for (const auto& [u, v] : {std::pair{-15.0, -6.0}, {15.0, -6.0}, {15.0, 6.0}, {-15.0, 6.0}})
    outline.corners.push_back({40.3 + c * u - s * v, 25.6 + s * u + c * v});
  const auto runs = covered_rows(outline);
  const auto covered = [&](int x, int y) {
    for (const RowRun& r : runs)
      if (r.row == y) return x >= r.left && x < r.right;
    return false;
  };
  int inside = 0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 80; ++x) {
      // Turns the pixel's centre back into the box's own axes, where being inside is a plain
      // comparison with the half sizes 15 and 6.
      const double u = c * (x + 0.5 - 40.3) + s * (y + 0.5 - 25.6);
      const double v = -s * (x + 0.5 - 40.3) + c * (y + 0.5 - 25.6);
      const bool holds = std::abs(u) <= 15 && std::abs(v) <= 6;
      inside += holds;
      EXPECT_EQ(covered(x, y), holds) << x << ',' << y;
    }
  }
  // The box has an area of 360, so a count above 300 shows that the grid really took it in and the
  // comparison was not between two empty results.
  EXPECT_GT(inside, 300);
}

}  // namespace
}  // namespace pelko::framework::software_drawing
