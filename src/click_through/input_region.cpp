// The window's input region from the page's rectangles, its geometry and the
// left button.
#include "click_through/input_region.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace pelko::click_through {
namespace {

using framework::PhysicalRect;
using framework::PhysicalSize;

// The X server keeps a region's coordinates in 16 bits.
constexpr double kLargestCoordinate = 32767;

// Pixels [left, right) x [top, bottom) clipped to the window; none when
// nothing is left (NaNs included).
std::optional<PhysicalRect> clipped(double left, double top, double right, double bottom,
                                    std::optional<PhysicalSize> size) {
  left = std::max(left, 0.0);
  top = std::max(top, 0.0);
  right = std::min({right, kLargestCoordinate, size ? double(size->width) : kLargestCoordinate});
  bottom = std::min({bottom, kLargestCoordinate, size ? double(size->height) : kLargestCoordinate});
  if (!(left < right) || !(top < bottom)) return std::nullopt;
  return PhysicalRect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                      static_cast<std::uint32_t>(right - left),
                      static_cast<std::uint32_t>(bottom - top)};
}

// The first (step -1: the last) pixel where inside holds, from a guess that
// rounding may have put one pixel off.
double edge_pixel(double guess, int step, const std::function<bool(double)>& inside) {
  for (int tries = 0; tries < 4 && inside(guess - step); ++tries)
    guess -= step;
  for (int tries = 0; tries < 4 && !inside(guess); ++tries)
    guess += step;
  return guess;
}

}  // namespace

bool in_drag_zone(double px, double py, double logical_width) {
  return py <= kDragZoneHeight && py >= 0 &&
         std::abs(px - logical_width * 0.5) <= kDragZoneHalfWidth;
}

std::optional<PhysicalRect> pixels_of(const HitRect& rect, double scale,
                                      std::optional<PhysicalSize> size) {
  if (!(rect.width >= 0) || !(rect.height >= 0) || !(scale > 0)) return std::nullopt;
  // A pixel is touched when its square meets the rectangle, edges included:
  // the one that starts on the right edge holds the pointer on that edge.
  return clipped(std::floor(rect.x * scale), std::floor(rect.y * scale),
                 std::floor((rect.x + rect.width) * scale) + 1,
                 std::floor((rect.y + rect.height) * scale) + 1, size);
}

std::optional<PhysicalRect> drag_band_pixels(double scale, std::optional<PhysicalSize> size) {
  if (!size || !(scale > 0)) return std::nullopt;
  const double logical_width = size->width / scale;
  const double centre = logical_width * 0.5;
  auto column_inside = [&](double column) {
    return in_drag_zone(column / scale, 0, logical_width);
  };
  auto row_inside = [&](double row) { return in_drag_zone(centre, row / scale, logical_width); };
  const double left =
      edge_pixel(std::ceil((centre - kDragZoneHalfWidth) * scale), 1, column_inside);
  const double right =
      edge_pixel(std::floor((centre + kDragZoneHalfWidth) * scale), -1, column_inside);
  const double bottom = edge_pixel(std::floor(kDragZoneHeight * scale), -1, row_inside);
  return clipped(left, 0, right + 1, bottom + 1, size);
}

std::vector<PhysicalRect> input_region(const std::vector<HitRect>& rects, double scale,
                                       std::optional<PhysicalSize> size, bool left_button_down) {
  std::vector<PhysicalRect> region;
  region.reserve(rects.size() + 1);
  for (const auto& rect : rects) {
    if (auto pixels = pixels_of(rect, scale, size)) region.push_back(*pixels);
  }
  if (left_button_down) {
    if (auto band = drag_band_pixels(scale, size)) region.push_back(*band);
  }
  return region;
}

}  // namespace pelko::click_through
