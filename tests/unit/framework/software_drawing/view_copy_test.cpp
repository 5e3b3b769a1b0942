// The view painted from a copy the program keeps, so that a store WebKit has dropped shows nothing
// missing.
#include "framework/software_drawing/gtk/view_copy.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "owned_region.hpp"
#include "surface_pixel.hpp"

namespace pelko::framework::software_drawing::gtk {
namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 20;

constexpr std::uint32_t kRed = 0xffff0000;
constexpr std::uint32_t kBlue = 0xff0000ff;
constexpr std::uint32_t kClear = 0;

struct Rgba {
  double r, g, b, a;
};

// A view whose store holds one colour (or nothing, once WebKit drops it),
// drawn through a copy into a window's pixels.
class ViewCopyTest : public ::testing::Test {
 protected:
  ViewCopyTest() : copy_([this](cairo_t* cr) { paint_store(cr); }) {}
  ~ViewCopyTest() override { cairo_surface_destroy(window_); }

  // One drawing pass of the view, clipped to the box x, y, w, h, over a
  // window cleared as the toolkit clears it.
  void draw(int x, int y, int w, int h) {
    cairo_t* cr = cairo_create(window_);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    copy_.paint(cr, kWidth, kHeight);
    cairo_destroy(cr);
  }
  void draw_all() { draw(0, 0, kWidth, kHeight); }
  void renew(int x, int y, int w, int h) {
    Region region;
    const cairo_rectangle_int_t box{x, y, w, h};
    cairo_region_union_rectangle(region.region, &box);
    copy_.renewed(region.region);
  }
  std::uint32_t pixel(int x, int y) { return pixel_at(window_, x, y); }

  std::optional<Rgba> store_ = Rgba{1, 0, 0, 1};
  int store_paints_ = 0;
  ViewCopy copy_;

 private:
  void paint_store(cairo_t* cr) {
    ++store_paints_;
    if (!store_) return;
    cairo_set_source_rgba(cr, store_->r, store_->g, store_->b, store_->a);
    cairo_paint(cr);
  }
  cairo_surface_t* window_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
};

TEST_F(ViewCopyTest, ShowsWhatTheViewLastPaintedOnceItsStoreIsDropped) {
  draw_all();
  EXPECT_EQ(pixel(20, 10), kRed);

  // WebKit drops the store; the program draws its layers over the page again.
  store_.reset();
  const int paints = store_paints_;
  draw_all();
  EXPECT_EQ(pixel(20, 10), kRed) << "the page stays on screen";
  EXPECT_EQ(store_paints_, paints) << "a store the copy holds in full is not asked again";
}

TEST_F(ViewCopyTest, TakesFromTheStoreOnlyWhatThePageRepainted) {
  draw_all();
  // A new store holds only the page's latest drawing, in the left half.
  store_ = Rgba{0, 0, 1, 1};
  renew(0, 0, 20, kHeight);
  draw_all();
  EXPECT_EQ(pixel(5, 10), kBlue) << "repainted";
  EXPECT_EQ(pixel(30, 10), kRed) << "kept";

  // Once taken, the left half comes from the copy too.
  store_.reset();
  draw_all();
  EXPECT_EQ(pixel(5, 10), kBlue);
}

TEST_F(ViewCopyTest, RenewedAreasOutsideAPassWaitForTheirOwn) {
  draw_all();
  store_ = Rgba{0, 0, 1, 1};
  renew(0, 0, kWidth, kHeight);
  draw(0, 0, 20, kHeight);
  EXPECT_EQ(pixel(5, 10), kBlue);
  EXPECT_EQ(pixel(30, 10), kClear) << "outside the pass's clip nothing is drawn";
  draw(20, 0, 20, kHeight);
  EXPECT_EQ(pixel(30, 10), kBlue) << "the right half, renewed, is taken in its own pass";
}

TEST_F(ViewCopyTest, TranslucentPixelsTakenAgainReplaceWhatTheCopyHeld) {
  store_ = Rgba{0, 0, 0, 0.5};
  for (int pass = 0; pass < 3; ++pass) {
    renew(0, 0, kWidth, kHeight);
    draw_all();
    EXPECT_NEAR(static_cast<int>(pixel(20, 10) >> 24), 128, 1) << "pass " << pass;
  }
}

TEST_F(ViewCopyTest, ALargerViewIsTakenWholeAgain) {
  cairo_surface_t* small = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 10);
  cairo_t* cr = cairo_create(small);
  copy_.paint(cr, 10, 10);
  cairo_destroy(cr);
  cairo_surface_destroy(small);

  store_ = Rgba{0, 0, 1, 1};
  draw_all();
  EXPECT_EQ(pixel(5, 5), kBlue);
  EXPECT_EQ(pixel(30, 15), kBlue);
}

TEST_F(ViewCopyTest, KeepsEveryPixelOfADenseScreen) {
  // Twice as many pixels each way as the view has units; the store draws a
  // stripe one pixel (half a unit) wide.
  cairo_surface_t* dense = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2 * kWidth, 2 * kHeight);
  cairo_surface_set_device_scale(dense, 2, 2);
  ViewCopy copy([this](cairo_t* cr) {
    if (!store_) return;
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 0, 0, 0.5, kHeight);
    cairo_fill(cr);
  });
  for (int pass = 0; pass < 2; ++pass) {
    cairo_t* cr = cairo_create(dense);
    copy.paint(cr, kWidth, kHeight);
    cairo_destroy(cr);
    // The second pass comes from the copy alone.
    EXPECT_EQ(pixel_at(dense, 0, 10), kRed) << "pass " << pass;
    EXPECT_EQ(pixel_at(dense, 1, 10), kClear) << "pass " << pass;
    store_.reset();
  }
  cairo_surface_destroy(dense);
}

}  // namespace
}  // namespace pelko::framework::software_drawing::gtk
