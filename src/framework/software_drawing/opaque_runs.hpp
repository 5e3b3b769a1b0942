#pragma once
// Where a picture is opaque, as rectangles: one for each run of opaque
// pixels in a row. A window that no compositor blends with the desktop shows
// only these parts of itself (see gtk/painted_shape.hpp).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/software_drawing/stale_area_tracker.hpp"

namespace pelko::framework::software_drawing {

// Pixels whose alpha is at least this count as opaque: without blending, a
// half-transparent edge is better left out than shown solid.
inline constexpr std::uint8_t kOpaqueAlpha = 128;

// The opaque runs of a picture of 32-bit pixels with alpha in the top byte
// (cairo's ARGB32), rows stride bytes apart, placed at (left, top).
std::vector<DrawnRect> opaque_runs(const std::uint8_t* pixels, int width, int height,
                                   std::size_t stride, int left, int top);

}  // namespace pelko::framework::software_drawing
