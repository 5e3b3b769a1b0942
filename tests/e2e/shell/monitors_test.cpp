// Placement on a desktop of two RandR monitors with the primary on the right.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/child_process.hpp"
#include "support/wait_until.hpp"
#include "support/x11_probe.hpp"

namespace pelko {
namespace {

using namespace std::chrono_literals;

class TwoMonitors : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(std::system("xrandr --setmonitor left 960/254x1080/286+0+0 screen"), 0);
    ASSERT_EQ(std::system("xrandr --setmonitor '*right' 960/254x1080/286+960+0 none"), 0);
  }
  void TearDown() override {
    std::system("xrandr --delmonitor left >/dev/null 2>&1");
    std::system("xrandr --delmonitor right >/dev/null 2>&1");
    std::system("xrandr --delmonitor wide >/dev/null 2>&1");
  }
};

TEST_F(TwoMonitors, WindowCoversExactlyThePrimaryMonitorAndFollowsItAsMonitorsChange) {
  testing::X11Probe x;
  ASSERT_TRUE(x.ok());
  testing::TempDir data;
  testing::ChildProcess pelko({PELKO_BINARY, "--e2e"}, {{"XDG_DATA_HOME", data.path().string()},
                                                        {"TMPDIR", data.path().string()}});
  auto window = x.wait_for_window("Pelko", pelko::testing::kDeadline);
  ASSERT_TRUE(window);
  // Placed and sized one after the other: both are waited for.
  auto covers = [&](int left, int width) {
    return testing::wait_until(
        [&] {
          return x.position(*window) == std::make_pair(left, 0) &&
                 x.attributes(*window).width == width && x.attributes(*window).height == 1080;
        },
        pelko::testing::kDeadline);
  };
  ASSERT_TRUE(covers(960, 960)) << "the primary monitor on the right";

  // The left monitor becomes the primary one.
  const std::string left_primary =
      "xrandr --delmonitor left && xrandr --setmonitor '*left' 960/254x1080/286+0+0 screen";
  ASSERT_EQ(std::system(left_primary.c_str()), 0);
  EXPECT_TRUE(covers(0, 960)) << "after the primary monitor changed";
  // A wider monitor is added as the primary.
  ASSERT_EQ(std::system("xrandr --setmonitor '*wide' 1920/508x1080/286+0+0 none"), 0);
  EXPECT_TRUE(covers(0, 1920)) << "after a monitor was added";
  // It goes away again; the left one is the primary once more.
  ASSERT_EQ(std::system(("xrandr --delmonitor wide && " + left_primary).c_str()), 0);
  EXPECT_TRUE(covers(0, 960)) << "after a monitor was removed";
}

}  // namespace
}  // namespace pelko
