// A rounded box's soft shadow, pixel by pixel.
#include "framework/software_drawing/soft_box.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pelko::framework::software_drawing {
namespace {

// The rounded box as the distance to its edge needs it: its centre, its half
// size less the corners' radius, and that radius.
struct Rounded {
  double centre_x;
  double centre_y;
  double inner_half_w;
  double inner_half_h;
  double radius;
};

Rounded rounded(const SoftBox& box) {
  const double half_w = box.width / 2;
  const double half_h = box.height / 2;
  const double r = std::clamp(box.radius, 0.0, std::min(half_w, half_h));
  return {box.x + half_w, box.y + half_h, half_w - r, half_h - r, r};
}

// Signed distance to the rounded box's edge from a point that lies qx and qy
// beyond the box's inner corners' square, on each axis: negative inside.
double distance_beyond(const Rounded& box, double qx, double qy) {
  const double ox = qx > 0 ? qx : 0;
  const double oy = qy > 0 ? qy : 0;
  const double inside = qx > qy ? qx : qy;
  return std::sqrt(ox * ox + oy * oy) + (inside < 0 ? inside : 0) - box.radius;
}

double distance_to_edge(const SoftBox& box, double px, double py) {
  const Rounded r = rounded(box);
  return distance_beyond(r, std::abs(px - r.centre_x) - r.inner_half_w,
                         std::abs(py - r.centre_y) - r.inner_half_h);
}

// The alpha at a distance d from the box's edge.
double alpha_at(const SoftBox& box, double d) {
  const double sigma = box.blur / 2;
  if (!(sigma > 0)) return d <= 0 ? box.alpha : 0;
  return box.alpha * 0.5 * std::erfc(d / (sigma * std::sqrt(2.0)));
}

// Steps of the distance per pixel in the table of alphas: one step moves the
// alpha of a blur of 4 px or more (the page's are 12 px and more) by less
// than one level of 255.
constexpr double kStepsPerPixel = 64;

}  // namespace

double soft_box_reach(const SoftBox& box) {
  return 1.5 * std::max(box.blur, 0.0) + 1;
}

double soft_box_alpha(const SoftBox& box, double px, double py) {
  if (!(box.width > 0 && box.height > 0 && box.alpha > 0)) return 0;
  return alpha_at(box, distance_to_edge(box, px, py));
}

// A shadow the size of the open hub has some 300,000 pixels, painted again
// each frame the box changes size: each pixel only looks its alpha up by its
// distance to the edge (the error function is worked out once per step of
// the table), and the middle of the box, where every pixel is full, is filled.
void paint_soft_box(const SoftBox& box, std::uint8_t* pixels, int width, int height,
                    std::size_t stride, int left, int top) {
  const bool drawn = box.width > 0 && box.height > 0 && box.alpha > 0;
  const double reach = soft_box_reach(box);
  const int steps = static_cast<int>(std::ceil(reach * kStepsPerPixel));
  std::vector<std::uint32_t> by_step(static_cast<std::size_t>(2 * steps + 1));
  for (int step = -steps; step <= steps; ++step) {
    const double a = drawn ? alpha_at(box, step / kStepsPerPixel) : 0;
    const auto alpha = static_cast<std::uint32_t>(std::lround(std::clamp(a, 0.0, 1.0) * 255));
    const auto channel = [&](std::uint8_t c) { return (c * alpha + 127) / 255; };
    by_step[static_cast<std::size_t>(step + steps)] =
        alpha << 24 | channel(box.red) << 16 | channel(box.green) << 8 | channel(box.blue);
  }
  const std::uint32_t full = by_step.front();
  const Rounded shape = rounded(box);
  // Pixel centres at least this far inside on both axes lie at least the
  // reach inside the edge, the corners' rounding included.
  const double margin = std::max(shape.radius, reach);
  const double middle_left = box.x + margin;
  const double middle_right = box.x + box.width - margin;
  const double middle_top = box.y + margin;
  const double middle_bottom = box.y + box.height - margin;
  for (int row = 0; row < height; ++row) {
    auto* out = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::size_t>(row) * stride);
    const double py = top + row + 0.5;
    const bool middle_row = drawn && py >= middle_top && py <= middle_bottom;
    const double qy = std::abs(py - shape.centre_y) - shape.inner_half_h;
    for (int column = 0; column < width; ++column) {
      const double px = left + column + 0.5;
      if (middle_row && px >= middle_left && px <= middle_right) {
        out[column] = full;
        continue;
      }
      const double qx = std::abs(px - shape.centre_x) - shape.inner_half_w;
      const double step = std::round(distance_beyond(shape, qx, qy) * kStepsPerPixel);
      const int index = step < -steps  ? 0
                        : step > steps ? 2 * steps
                                       : static_cast<int>(step) + steps;
      out[column] = by_step[static_cast<std::size_t>(index)];
    }
  }
}

}  // namespace pelko::framework::software_drawing
