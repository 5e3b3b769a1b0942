// The click-through service on a real X server: slow looks while the pointer
// is still, and a switch of the window as soon as it moves.
#include <gtest/gtest.h>

#include <atomic>

#include "click_through/click_through.hpp"
#include "core/event_service.hpp"
#include "fakes/fake_host.hpp"
#include "fakes/fake_window.hpp"
#include "support/child_process.hpp"
#include "support/wait_until.hpp"
#include "support/x11_probe.hpp"

namespace pelko::click_through {
namespace {

using pelko::testing::wait_until;

class CountingDesktop : public platform::x11::Desktop {
 public:
  std::optional<platform::x11::PointerState> pointer() override {
    ++queries;
    return real_->pointer();
  }
  std::optional<platform::x11::Rect> work_area_near(int x, int y) override {
    return real_->work_area_near(x, y);
  }
  std::atomic<int> queries{0};

 private:
  std::shared_ptr<platform::x11::Desktop> real_ = platform::x11::make_x11_desktop();
};

TEST(ClickThroughX11, LooksSlowlyWhileThePointerIsStillAndAtOnceWhenItMoves) {
  testing::X11Probe x;
  ASSERT_TRUE(x.ok()) << "needs the desktop sandbox";
  x.move_pointer(5, 5);
  auto host = std::make_shared<testing::FakeHost>();
  auto window = std::make_shared<testing::FakeWindow>();
  host->add_window(window);
  auto regions = std::make_shared<HitRegions>();
  (**regions->lock())["main"] = {{400, 300, 100, 100}};
  auto desktop = std::make_shared<CountingDesktop>();
  auto owned = std::make_unique<ClickThroughService>(framework::AppHandle(host), regions, desktop,
                                                     make_x11_pointer_watch());
  ClickThroughService& service = *owned;
  ServiceThread thread = start_event_service(std::move(owned));

  // Still: three looks take at least two idle intervals (a load only
  // stretches them), where a 20 ms poller would have looked ten times.
  ASSERT_TRUE(wait_until([&] { return service.idle(); }));
  const auto still_from = std::chrono::steady_clock::now();
  const int still_queries = desktop->queries;
  ASSERT_TRUE(wait_until([&] { return desktop->queries >= still_queries + 3; }));
  EXPECT_GE(std::chrono::steady_clock::now() - still_from, 2 * kIdleCheckInterval);
  EXPECT_TRUE(window->calls().empty());

  // Device motion (XTest, as a mouse) and a warp (xdotool) both switch it.
  x.move_pointer(450, 350);
  ASSERT_TRUE(wait_until([&] { return window->calls().size() == 1; }));
  EXPECT_EQ(window->calls().back(), "catch mouse");
  ASSERT_TRUE(pelko::testing::xdotool({"mousemove", "600", "350"}));
  ASSERT_TRUE(wait_until([&] { return window->calls().size() == 2; }));
  EXPECT_EQ(window->calls().back(), "ignore mouse");

  // New rectangles under the still pointer wake it.
  ASSERT_TRUE(set_hit_regions(*regions, "main", {{550, 300, 100, 100}}));
  ASSERT_TRUE(wait_until([&] { return window->calls().size() == 3; }));
  EXPECT_EQ(window->calls().back(), "catch mouse");
}

}  // namespace
}  // namespace pelko::click_through
