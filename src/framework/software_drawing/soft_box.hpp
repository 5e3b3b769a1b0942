#pragma once
// A rounded box's soft shadow, worked out pixel by pixel: the box's coverage
// blurred by a Gaussian of half the blur radius, as a style sheet's
// box-shadow draws it (taken from the distance to the box's edge, which is
// what the eye sees for the radii and blurs a page uses).
#include <cstddef>
#include <cstdint>

namespace pelko::framework::software_drawing {

struct SoftBox {
  double x = 0;  // the box's left, top and size, page px, offset already applied
  double y = 0;
  double width = 0;
  double height = 0;
  double radius = 0;  // of its corners
  double blur = 0;    // the style sheet's blur radius
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  double alpha = 0;
  bool operator==(const SoftBox&) const = default;
};

// How far the shadow reaches beyond the box, px.
double soft_box_reach(const SoftBox& box);

// The shadow's alpha at page point (px, py), 0 to 1.
double soft_box_alpha(const SoftBox& box, double px, double py);

// Paints the shadow into 32-bit premultiplied pixels with alpha in the top
// byte (cairo's ARGB32), rows stride bytes apart, whose top left pixel lies
// at page point (left, top); what is there is replaced.
void paint_soft_box(const SoftBox& box, std::uint8_t* pixels, int width, int height,
                    std::size_t stride, int left, int top);

}  // namespace pelko::framework::software_drawing
