// Boxes of the view shown at an opacity of their own, faded afresh each time the view is drawn.
#include "framework/software_drawing/gtk/fade_layer.hpp"

#include <gtest/gtest.h>

#include "owned_region.hpp"
#include "surface_pixel.hpp"

namespace pelko::framework::software_drawing::gtk {
namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 20;

// A view's pixels: opaque white, as the page paints a thing it no longer fades itself.
struct Canvas {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  Canvas() { repaint(); }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  ~Canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  // The view paints its store again over everything.
  void repaint() {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
  }
  int alpha(int x, int y) { return static_cast<int>(pixel_at(surface, x, y) >> 24); }
};

TEST(FadeLayer, FadesInsideItsRoundedBoxesToTheSameOpacityEveryFrame) {
  FadeLayer layer;
  Region changed;
  layer.show({FadedBox{{10, 0, 20, 20, 10}, 0.5}}, changed.region);
  Canvas canvas;
  for (int frame = 0; frame < 3; ++frame) {
    canvas.repaint();
    layer.paint(canvas.cr);
    EXPECT_NEAR(canvas.alpha(20, 10), 128, 1) << "the middle, frame " << frame;
    EXPECT_EQ(canvas.alpha(5, 10), 255) << "left of the box";
    EXPECT_EQ(canvas.alpha(10, 0), 255) << "outside the rounded corner";
    EXPECT_EQ(canvas.alpha(35, 10), 255) << "right of the box";
  }
}

TEST(FadeLayer, LeavesWhatLiesBeneathItsBoxesOutOfTheClip) {
  FadeLayer layer;
  Region changed;
  layer.show({FadedBox{{10, 0, 20, 20, 0}, 0.5}}, changed.region);
  Canvas canvas;
  cairo_set_operator(canvas.cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(canvas.cr);
  cairo_set_operator(canvas.cr, CAIRO_OPERATOR_OVER);
  cairo_save(canvas.cr);
  layer.clip_outside(canvas.cr);
  cairo_set_source_rgb(canvas.cr, 0, 0, 0);
  cairo_paint(canvas.cr);
  cairo_restore(canvas.cr);
  EXPECT_EQ(canvas.alpha(20, 10), 0) << "beneath the box";
  EXPECT_EQ(canvas.alpha(5, 10), 255) << "beside it";
  EXPECT_EQ(canvas.alpha(35, 10), 255);
}

TEST(FadeLayer, RedrawsWhereBoxesComeAndGoAndNothingForTheSameBoxes) {
  FadeLayer layer;
  {
    Region changed;
    layer.show({FadedBox{{10.5, 2, 20, 10, 4}, 0.7}}, changed.region);
    cairo_rectangle_int_t extent{};
    cairo_region_get_extents(changed.region, &extent);
    EXPECT_EQ(extent.x, 10);
    EXPECT_EQ(extent.width, 21);
    EXPECT_EQ(extent.height, 10);
  }
  {
    Region changed;
    layer.show({FadedBox{{10.5, 2, 20, 10, 4}, 0.7}}, changed.region);
    EXPECT_TRUE(cairo_region_is_empty(changed.region));
  }
  {
    // Brighter under the pointer: the same box drawn again.
    Region changed;
    layer.show({FadedBox{{10.5, 2, 20, 10, 4}, 0.95}}, changed.region);
    EXPECT_FALSE(cairo_region_is_empty(changed.region));
  }
  {
    // Gone: where it was is drawn again, and nothing is faded any more.
    Region changed;
    layer.show({}, changed.region);
    cairo_rectangle_int_t extent{};
    cairo_region_get_extents(changed.region, &extent);
    EXPECT_EQ(extent.x, 10);
    Canvas canvas;
    layer.paint(canvas.cr);
    EXPECT_EQ(canvas.alpha(20, 6), 255);
  }
}

}  // namespace
}  // namespace pelko::framework::software_drawing::gtk
