// The click-through service on a real X server: the drag band comes and goes
// with the left button at once, and moving the pointer costs no look.
#include <gtest/gtest.h>

#include "click_through/click_through.hpp"
#include "core/event_service.hpp"
#include "fakes/fake_host.hpp"
#include "fakes/fake_window.hpp"
#include "support/wait_until.hpp"
#include "support/x11_probe.hpp"

namespace pelko::click_through {
namespace {

using pelko::testing::wait_until;

TEST(ClickThroughX11, TheBandFollowsTheLeftButtonAndThePointerAloneWakesNothing) {
  testing::X11Probe x;
  ASSERT_TRUE(x.ok()) << "needs the desktop sandbox";
  x.move_pointer(5, 5);
  auto host = std::make_shared<testing::FakeHost>();
  auto window = std::make_shared<testing::FakeWindow>();
  host->add_window(window);
  auto regions = std::make_shared<HitRegions>();
  (**regions->lock())["main"] = {{400, 300, 100, 100}};
  auto owned = std::make_unique<ClickThroughService>(framework::AppHandle(host), regions,
                                                     platform::x11::make_x11_desktop(),
                                                     make_x11_button_watch());
  ClickThroughService& service = *owned;
  ServiceThread thread = start_event_service(std::move(owned));
  const std::string rectangle = "region 400,300 101x101";
  ASSERT_TRUE(wait_until([&] { return window->calls() == std::vector{rectangle}; }));

  // A press where nothing of the window lies (as a file drag starts) brings
  // the band, the release takes it away.
  x.move_pointer(1500, 800);
  x.hold_left_button(true);
  ASSERT_TRUE(wait_until([&] { return window->calls().size() == 2; }));
  EXPECT_EQ(window->calls().back(), rectangle + " 730,0 461x111");
  x.hold_left_button(false);
  ASSERT_TRUE(wait_until([&] { return window->calls().size() == 3; }));
  EXPECT_EQ(window->calls().back(), rectangle);

  // Pointer motion over and off the rectangle: the X server routes the
  // clicks by the region, so nothing here looks again; new rectangles then
  // wake it at once, for one look.
  const int looks = service.looks();
  for (int step = 0; step < 10; ++step)
    x.move_pointer(380 + 20 * step, 350);
  ASSERT_TRUE(set_hit_regions(*regions, "main", {{550, 300, 100, 100}}));
  ASSERT_TRUE(wait_until([&] { return window->calls().size() == 4; }));
  EXPECT_EQ(window->calls().back(), "region 550,300 101x101");
  EXPECT_EQ(service.looks(), looks + 1);
}

}  // namespace
}  // namespace pelko::click_through
