#pragma once
// Which pixels of the window take the mouse: those the page's rectangles
// touch and, while the left button is held, the band at the top centre where
// the island lives (files dragged there reach the island). The X server then
// sends each click where it belongs, with no decision of ours in between.
// Portable: the window only sets what this answers.
#include <optional>
#include <vector>

#include "click_through/hit_rect.hpp"
#include "framework/window.hpp"

namespace pelko::click_through {

inline constexpr double kDragZoneHeight = 110;
inline constexpr double kDragZoneHalfWidth = 230;

// Whether a point of the window (logical pixels) lies in the drag band of a
// window logical_width wide: 0 <= py <= 110 and at most 230 from the centre
// line, edges included.
bool in_drag_zone(double px, double py, double logical_width);

// The window's pixels that a rectangle (logical pixels) touches, its right
// and bottom edges included, so a pointer on an edge is inside; clipped to
// the window (size: none when unknown). None when the rectangle holds no
// point (a negative size, a NaN) or lies outside the window.
std::optional<framework::PhysicalRect> pixels_of(const HitRect& rect, double scale,
                                                 std::optional<framework::PhysicalSize> size);

// The pixels of the drag band: exactly those whose position in_drag_zone
// holds for. None without the window's size.
std::optional<framework::PhysicalRect> drag_band_pixels(
    double scale, std::optional<framework::PhysicalSize> size);

// The window's input region: the pixels of every rectangle, and the drag
// band while the left button is held.
std::vector<framework::PhysicalRect> input_region(const std::vector<HitRect>& rects, double scale,
                                                  std::optional<framework::PhysicalSize> size,
                                                  bool left_button_down);

}  // namespace pelko::click_through
