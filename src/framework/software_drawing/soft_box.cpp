// A rounded box's soft shadow, pixel by pixel.
#include "framework/software_drawing/soft_box.hpp"

#include <algorithm>
#include <cmath>

namespace pelko::framework::software_drawing {
namespace {

// Signed distance from (px, py) to the rounded box's edge: negative inside.
double distance_to_edge(const SoftBox& box, double px, double py) {
  const double half_w = box.width / 2;
  const double half_h = box.height / 2;
  const double r = std::clamp(box.radius, 0.0, std::min(half_w, half_h));
  const double qx = std::abs(px - (box.x + half_w)) - half_w + r;
  const double qy = std::abs(py - (box.y + half_h)) - half_h + r;
  const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return outside + std::min(std::max(qx, qy), 0.0) - r;
}

}  // namespace

double soft_box_reach(const SoftBox& box) {
  return 1.5 * std::max(box.blur, 0.0) + 1;
}

double soft_box_alpha(const SoftBox& box, double px, double py) {
  if (!(box.width > 0 && box.height > 0 && box.alpha > 0)) return 0;
  const double d = distance_to_edge(box, px, py);
  const double sigma = box.blur / 2;
  if (!(sigma > 0)) return d <= 0 ? box.alpha : 0;
  return box.alpha * 0.5 * std::erfc(d / (sigma * std::sqrt(2.0)));
}

void paint_soft_box(const SoftBox& box, std::uint8_t* pixels, int width, int height,
                    std::size_t stride, int left, int top) {
  for (int row = 0; row < height; ++row) {
    auto* out = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::size_t>(row) * stride);
    const double py = top + row + 0.5;
    for (int column = 0; column < width; ++column) {
      const double a = soft_box_alpha(box, left + column + 0.5, py);
      const auto alpha = static_cast<std::uint32_t>(std::lround(std::clamp(a, 0.0, 1.0) * 255));
      const auto channel = [&](std::uint8_t c) { return (c * alpha + 127) / 255; };
      out[column] =
          alpha << 24 | channel(box.red) << 16 | channel(box.green) << 8 | channel(box.blue);
    }
  }
}

}  // namespace pelko::framework::software_drawing
