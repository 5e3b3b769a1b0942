// Click-through of the real program: its X input region covers the island
// the page registered, so a click that arrives with the pointer reaches
// Pelko, clicks elsewhere reach the window underneath, and the drag band
// joins the region while the left button is held.
#include <gtest/gtest.h>

#include "support/child_process.hpp"
#include "support/click_catcher.hpp"
#include "support/wait_until.hpp"
#include "support/x11_probe.hpp"

namespace pelko {
namespace {

bool covers(const std::vector<XRectangle>& region, int x, int y) {
  for (const auto& rect : region) {
    if (x >= rect.x && y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height)
      return true;
  }
  return false;
}

TEST(ClickThrough, TheInputRegionRoutesEveryClick) {
  testing::X11Probe x;
  ASSERT_TRUE(x.ok());
  testing::ClickCatcher beneath(x);
  testing::TempDir data;
  testing::ChildProcess pelko({PELKO_BINARY, "--e2e"}, {{"XDG_DATA_HOME", data.path().string()},
                                                        {"TMPDIR", data.path().string()}});
  auto window = x.wait_for_window("Pelko", pelko::testing::kDeadline);
  ASSERT_TRUE(window);
  const auto [left, top] = x.position(*window);
  const int island_x = 960 - left;
  const int island_y = 30 - top;

  // The page registers the island pill once it has drawn; until then the
  // window takes the whole mouse (before set-up) and then none of it.
  ASSERT_TRUE(testing::wait_until(
      [&] {
        const auto region = x.input_shape(*window);
        return covers(region, island_x, island_y) && !covers(region, 300 - left, 700 - top);
      },
      pelko::testing::kDeadline))
      << "the island never became the window's input region";
  int presses = 0;
  x.click_at(300, 700);
  ASSERT_TRUE(testing::wait_until([&] { return (presses += beneath.presses()) >= 1; }))
      << "a click far from the island never reached the window beneath";

  // Clicks that come with the pointer's arrival on the island, from afar;
  // then one more far away, which arrives after them.
  for (int i = 0; i < 10; ++i) {
    x.move_pointer(300, 700);
    x.click_at(960, 30);
  }
  x.click_at(300, 700);
  ASSERT_TRUE(testing::wait_until([&] { return (presses += beneath.presses()) >= 2; }));
  EXPECT_EQ(presses, 2) << "clicks on the island reached the window beneath";

  // Held down far from the island (as a file drag starts), the left button
  // brings the band at the top centre; let go, it goes.
  x.move_pointer(300, 700);
  x.hold_left_button(true);
  EXPECT_TRUE(testing::wait_until(
      [&] { return covers(x.input_shape(*window), 960 - 229 - left, 100 - top); }));
  x.hold_left_button(false);
  EXPECT_TRUE(testing::wait_until(
      [&] { return !covers(x.input_shape(*window), 960 - 229 - left, 100 - top); }));
}

}  // namespace
}  // namespace pelko
