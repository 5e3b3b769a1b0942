// Turning the page's shapes into whole pixels.
#include "framework/software_drawing/shape_cover.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pelko::framework::software_drawing {

// Turns a rounded box or a convex outline into runs of whole pixels, at most one a row, from top
// to bottom. Both overloads take the line through each row's pixel centres, at row + 0.5, and work
// out where the shape begins and ends on it. They round differently: a box grows outward to whole
// pixels, an outline keeps only pixels whose centres it holds.
std::vector<RowRun> covered_rows(const RoundedBox& box) {
  std::vector<RowRun> runs;
  if (!(box.width > 0 && box.height > 0)) return runs;
  const double r = std::min({box.radius, box.width / 2, box.height / 2});
  const int top = static_cast<int>(std::floor(box.y));
  const int bottom = static_cast<int>(std::ceil(box.y + box.height));
  for (int row = top; row < bottom; ++row) {
    const double y = row + 0.5;
    if (y < box.y || y > box.y + box.height) continue;
    // How far into a rounded corner's height the row lies, and the inset there.
    const double into = std::min(y - box.y, box.y + box.height - y);
    // The inset follows the corner's circle: with r 10 and a row 2 into the corner it is 10 -
    // sqrt(100 - 64) = 4.
    const double inset =
        into >= r ? 0 : r - std::sqrt(std::max(0.0, r * r - (r - into) * (r - into)));
    const int left = static_cast<int>(std::floor(box.x + inset));
    const int right = static_cast<int>(std::ceil(box.x + box.width - inset));
    if (right > left) runs.push_back({row, left, right});
  }
  return runs;
}

std::vector<RowRun> covered_rows(const Outline& outline) {
  std::vector<RowRun> runs;
  const auto& corners = outline.corners;
  if (corners.size() < 3) return runs;
  double top = std::numeric_limits<double>::infinity();
  double bottom = -top;
  for (const Corner& c : corners) {
    top = std::min(top, c.y);
    bottom = std::max(bottom, c.y);
  }
  for (int row = static_cast<int>(std::floor(top)); row < static_cast<int>(std::ceil(bottom));
       ++row) {
    // Where the row's centre line crosses the polygon's edges: a convex
    // polygon lies between the leftmost and the rightmost crossing.
    const double y = row + 0.5;
    double left = std::numeric_limits<double>::infinity();
    double right = -left;
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const Corner& a = corners[i];
      const Corner& b = corners[(i + 1) % corners.size()];
      // Level edges are skipped, as they would divide by zero below; a positive product means both
      // ends lie on one side of the line.
      if (a.y == b.y || (y - a.y) * (y - b.y) > 0) continue;
      const double x = a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
      left = std::min(left, x);
      right = std::max(right, x);
    }
    // Without a crossing, left and right are still infinite and must not be cast to int.
    if (!(right >= left)) continue;
    // A span from 2.3 to 5.7 gives from 2 and to 6: pixels 2 to 5, centres 2.5 to 5.5.
    const int from = static_cast<int>(std::ceil(left - 0.5));
    const int to = static_cast<int>(std::floor(right - 0.5)) + 1;
    if (to > from) runs.push_back({row, from, to});
  }
  return runs;
}

}  // namespace pelko::framework::software_drawing
