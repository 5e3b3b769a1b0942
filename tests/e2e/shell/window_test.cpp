// The real program in the desktop sandbox, looked at through X11.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/child_process.hpp"
#include "support/wait_until.hpp"
#include "support/x11_probe.hpp"

namespace pelko {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::TempDir;
using testing::wait_until;
using testing::X11Probe;

TEST(MainWindow, CoversThePrimaryMonitorUnmanagedAndSeeThrough) {
  X11Probe x;
  ASSERT_TRUE(x.ok()) << "needs the desktop sandbox";
  // A colour that only shows where the window is really transparent.
  x.create_backdrop(0x2a6b3c);

  TempDir data;
  ChildProcess pelko({PELKO_BINARY, "--e2e"},
                     {{"XDG_DATA_HOME", data.path().string()}, {"TMPDIR", data.path().string()}});
  auto window = x.wait_for_window("Pelko", pelko::testing::kDeadline);
  ASSERT_TRUE(window) << "no window named Pelko appeared";

  const XWindowAttributes attrs = x.attributes(*window);
  const int screen_width = DisplayWidth(x.display(), DefaultScreen(x.display()));
  const int screen_height = DisplayHeight(x.display(), DefaultScreen(x.display()));
  // Placement is asynchronous: the window manager moves the window shortly.
  wait_until(
      [&] {
        return x.position(*window) == std::make_pair(0, 0) &&
               x.attributes(*window).width == screen_width;
      },
      pelko::testing::kDeadline);
  EXPECT_EQ(x.position(*window), std::make_pair(0, 0));
  EXPECT_EQ(x.attributes(*window).width, screen_width);
  EXPECT_EQ(x.attributes(*window).height, screen_height);
  EXPECT_EQ(attrs.depth, 32) << "a transparent window needs an RGBA visual";
  // No window manager frames it or lists it (taskbars and pagers show that list).
  EXPECT_TRUE(attrs.override_redirect);
  const auto managed = x.cardinals(DefaultRootWindow(x.display()), "_NET_CLIENT_LIST");
  EXPECT_EQ(std::count(managed.begin(), managed.end(), static_cast<long>(*window)), 0);

  // The page paints its island at the top centre and nothing elsewhere: there
  // the desktop shows through.
  EXPECT_TRUE(wait_until(
      [&] {
        return x.root_pixel(screen_width / 2, 20) != 0x2a6b3cu &&
               x.root_pixel(screen_width - 20, screen_height - 20) == 0x2a6b3cu;
      },
      pelko::testing::kDeadline))
      << "island " << std::hex << x.root_pixel(screen_width / 2, 20) << ", corner "
      << x.root_pixel(screen_width - 20, screen_height - 20);
  EXPECT_TRUE(pelko.running());
}

}  // namespace
}  // namespace pelko
