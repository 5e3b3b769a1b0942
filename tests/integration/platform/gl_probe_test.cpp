// The look at the GL of a real X display: the sandbox's Xvfb, which Mesa can
// only draw on with its software rasterizer.
#include <gtest/gtest.h>

#include "platform/gl/egl_probe.hpp"
#include "platform/x11/display.hpp"

namespace pelko::platform::gl {
namespace {

TEST(GlProbe, XvfbGivesMesasSoftwareRasterizer) {
  Display* display = x11::thread_display();
  ASSERT_NE(display, nullptr) << "needs the desktop sandbox";
  const auto report = probe_display_gl(display);
  ASSERT_TRUE(report) << report.error();
  EXPECT_NE(report->renderer.find("llvmpipe"), std::string::npos) << report->renderer;
  EXPECT_TRUE(report->software_device);
  EXPECT_FALSE(is_hardware_accelerated(report));
  // Everything it made is gone again: a second look finds the same.
  const auto again = probe_display_gl(display);
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(again->renderer, report->renderer);
}

TEST(GlProbe, NoDisplayIsNoUsableGl) {
  EXPECT_EQ(gl_verdict_text(probe_display_gl(nullptr)), "no usable GL: no X display");
}

}  // namespace
}  // namespace pelko::platform::gl
