// Click-through of the real program: clicks over what the page registered
// reach Pelko, clicks elsewhere reach the window underneath, and the window's
// input shape changes only when the answer does.
#include <gtest/gtest.h>

#include <thread>

#include "support/child_process.hpp"
#include "support/click_catcher.hpp"
#include "support/wait_until.hpp"
#include "support/x11_probe.hpp"

// After the test framework: Xlib's macros clash with its names.
#include <X11/extensions/shape.h>

namespace pelko {
namespace {

using namespace std::chrono_literals;

class ShapeWatcher {
 public:
  ShapeWatcher(Display* display, ::Window window) : display_(display), window_(window) {
    XShapeQueryExtension(display_, &event_base_, &error_base_);
    XShapeSelectInput(display_, window_, ShapeNotifyMask);
    XSync(display_, False);
  }
  int input_shape_changes() {
    XSync(display_, False);
    int count = 0;
    XEvent event;
    while (XCheckTypedWindowEvent(display_, window_, event_base_ + ShapeNotify, &event)) {
      if (reinterpret_cast<XShapeEvent*>(&event)->kind == ShapeInput) ++count;
    }
    return count;
  }

 private:
  Display* display_;
  ::Window window_;
  int event_base_ = 0;
  int error_base_ = 0;
};

TEST(ClickThrough, RegisteredRegionsCatchClicksAndTheRestPassesThrough) {
  testing::X11Probe x;
  ASSERT_TRUE(x.ok());
  testing::ClickCatcher beneath(x);
  testing::TempDir data;
  testing::ChildProcess pelko({PELKO_BINARY, "--e2e"}, {{"XDG_DATA_HOME", data.path().string()},
                                                        {"TMPDIR", data.path().string()}});
  auto window = x.wait_for_window("Pelko", pelko::testing::kDeadline);
  ASSERT_TRUE(window);
  ShapeWatcher shape(x.display(), *window);

  // Far from the island: clicks reach the window underneath once set-up has
  // made the window click-through (it starts out catching the mouse).
  // Deadlines are generous: on a loaded machine the page can take long to start.
  const bool passed_through = testing::wait_until(
      [&] {
        beneath.presses();
        x.click_at(300, 700);
        std::this_thread::sleep_for(100ms);
        return beneath.presses() == 1;
      },
      pelko::testing::kDeadline);
  ASSERT_TRUE(passed_through) << "clicks far from the island never reached the window beneath";

  // The island pill at the top centre is registered by the page once it has
  // drawn; wait for the window to start catching the mouse there.
  const int island_x = 960;
  const int island_y = 30;
  const bool caught = testing::wait_until(
      [&] {
        x.move_pointer(island_x, island_y);
        std::this_thread::sleep_for(100ms);
        x.click_at(island_x, island_y);
        std::this_thread::sleep_for(100ms);
        return beneath.presses() == 0;
      },
      pelko::testing::kDeadline);
  ASSERT_TRUE(caught) << "a click over the island never reached Pelko";

  // Small moves inside the island and then outside: one switch each way.
  shape.input_shape_changes();
  for (int dx = 0; dx < 5; ++dx) {
    x.move_pointer(island_x + dx, island_y);
    std::this_thread::sleep_for(60ms);
  }
  EXPECT_EQ(shape.input_shape_changes(), 0) << "no switch while the answer stays the same";
  for (int dy = 0; dy < 5; ++dy) {
    x.move_pointer(300, 700 + dy);
    std::this_thread::sleep_for(60ms);
  }
  EXPECT_EQ(shape.input_shape_changes(), 1);
  x.click_at(300, 705);
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(beneath.presses(), 1);
}

}  // namespace
}  // namespace pelko
