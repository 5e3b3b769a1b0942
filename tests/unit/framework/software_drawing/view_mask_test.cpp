// Which pixels of a transparent view are shown, and which a new word of the page has drawn again.
#include "framework/software_drawing/gtk/view_mask.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "owned_region.hpp"

namespace pelko::framework::software_drawing::gtk {
namespace {

// The region's rectangles as "x,y wxh" words, in cairo's banded order.
std::string rectangles(const cairo_region_t* region) {
  std::string text;
  for (int i = 0; i < cairo_region_num_rectangles(region); ++i) {
    cairo_rectangle_int_t r{};
    cairo_region_get_rectangle(region, i, &r);
    if (!text.empty()) text += ' ';
    text += std::to_string(r.x) + ',' + std::to_string(r.y) + ' ' + std::to_string(r.width) + 'x' +
            std::to_string(r.height);
  }
  return text;
}

TEST(ViewMask, RedrawsOnlyThePixelsThatEnterOrLeaveTheShapes) {
  ViewMask mask;
  bool first = false;
  {
    Region changed;
    mask.show({{{10, 10, 20, 10, 0}}, {}}, changed.region, &first);
    EXPECT_TRUE(first) << "the view was shown whole until now";
    EXPECT_EQ(rectangles(changed.region), "10,10 20x10");
  }
  {
    // Two pixels to the right: the word before still counts, so only the new edge enters.
    Region changed;
    mask.show({{{12, 10, 20, 10, 0}}, {}}, changed.region, &first);
    EXPECT_FALSE(first);
    EXPECT_EQ(rectangles(changed.region), "30,10 2x10");
  }
  {
    // Once the page has drawn after the word, the edge it left goes.
    Region changed;
    mask.settle(changed.region);
    EXPECT_EQ(rectangles(changed.region), "10,10 2x10");
    Region again;
    mask.settle(again.region);
    EXPECT_TRUE(cairo_region_is_empty(again.region)) << "nothing is left to settle";
  }
  {
    // The same shapes again change no pixel.
    Region changed;
    mask.show({{{12, 10, 20, 10, 0}}, {}}, changed.region, &first);
    EXPECT_TRUE(cairo_region_is_empty(changed.region));
  }
}

TEST(ViewMask, ShapesThatOverlapShowTheirUnion) {
  ViewMask mask;
  bool first = false;
  Region changed;
  // Two boxes crossing one another, as a pet's parts do.
  mask.show({{{0, 0, 10, 4, 0}, {4, 2, 4, 6, 0}}, {}}, changed.region, &first);
  EXPECT_EQ(rectangles(changed.region), "0,0 10x4 4,4 4x4");
}

TEST(ViewMask, ErasesWhatLiesOutsideTheShapesWithinWhatIsDrawnOnly) {
  constexpr int kSize = 40;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_paint(cr);
  ViewMask mask;
  bool first = false;
  Region changed;
  // A round shape: its corners lie outside it.
  mask.show({{{10, 10, 20, 20, 10}}, {}}, changed.region, &first);
  cairo_rectangle(cr, 0, 0, 30, kSize);
  cairo_clip(cr);
  mask.paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const auto* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const auto alpha = [&](int x, int y) {
    return reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] >> 24;
  };
  EXPECT_EQ(alpha(20, 20), 255u) << "inside the shape";
  EXPECT_EQ(alpha(5, 20), 0u) << "outside it, within what is drawn";
  EXPECT_EQ(alpha(10, 10), 0u) << "its rounded corner";
  EXPECT_EQ(alpha(35, 5), 255u) << "outside what is drawn";
  cairo_surface_destroy(surface);
}

}  // namespace
}  // namespace pelko::framework::software_drawing::gtk
