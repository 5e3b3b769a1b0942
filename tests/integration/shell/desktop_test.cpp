// The shell's view of the real X desktop: pointer and work areas.
#include <gtest/gtest.h>

#include <thread>

#include "platform/x11/desktop.hpp"
#include "support/x11_probe.hpp"

namespace pelko::platform::x11 {
namespace {

using namespace std::chrono_literals;

TEST(X11Desktop, PointerFollowsXTest) {
  testing::X11Probe x;
  ASSERT_TRUE(x.ok());
  x.move_pointer(321, 123);
  auto desktop = make_x11_desktop();
  auto pointer = desktop->pointer();
  ASSERT_TRUE(pointer);
  EXPECT_EQ(pointer->x, 321);
  EXPECT_EQ(pointer->y, 123);
  EXPECT_FALSE(pointer->left_button_down);
}

TEST(X11Desktop, WorkAreaLeavesOutATaskbar) {
  testing::X11Probe x;
  ASSERT_TRUE(x.ok());
  const ::Window dock = x.create_bottom_dock(40);
  auto desktop = make_x11_desktop();
  std::optional<platform::x11::Rect> area;
  for (int attempt = 0; attempt < 50; ++attempt) {  // the window manager publishes it shortly
    area = desktop->work_area_near(100, 100);
    if (area && area->height == 1040) break;
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_TRUE(area);
  EXPECT_EQ(area->x, 0);
  EXPECT_EQ(area->y, 0);
  EXPECT_EQ(area->width, 1920);
  EXPECT_EQ(area->height, 1040);
  // A point off every monitor still gets the nearest monitor's area.
  EXPECT_EQ(desktop->work_area_near(5000, -300)->width, 1920);
  XDestroyWindow(x.display(), dock);
  XSync(x.display(), False);
}

}  // namespace
}  // namespace pelko::platform::x11
