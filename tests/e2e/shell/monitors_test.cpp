// Placement on a desktop of two RandR monitors with the primary on the right.
#include <gtest/gtest.h>

#include <cstdlib>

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
  }
};

TEST_F(TwoMonitors, WindowCoversExactlyThePrimaryMonitor) {
  testing::X11Probe x;
  ASSERT_TRUE(x.ok());
  testing::TempDir data;
  testing::ChildProcess pelko({PELKO_BINARY, "--e2e"}, {{"XDG_DATA_HOME", data.path().string()},
                                                        {"TMPDIR", data.path().string()}});
  auto window = x.wait_for_window("Pelko", pelko::testing::kDeadline);
  ASSERT_TRUE(window);
  testing::wait_until([&] { return x.position(*window) == std::make_pair(960, 0); },
                      pelko::testing::kDeadline);
  EXPECT_EQ(x.position(*window), std::make_pair(960, 0));
  EXPECT_EQ(x.attributes(*window).width, 960);
  EXPECT_EQ(x.attributes(*window).height, 1080);
}

}  // namespace
}  // namespace pelko
