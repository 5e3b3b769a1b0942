// The input region built from the page's rectangles and the drag band, kept
// up to date over a fake desktop, and when its keeper looks.
#include "click_through/click_through.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <thread>

#include "click_through/input_region.hpp"
#include "fakes/fake_desktop.hpp"
#include "fakes/fake_host.hpp"
#include "fakes/fake_window.hpp"

namespace pelko::click_through {
namespace {

using framework::PhysicalRect;
using framework::PhysicalSize;
using Pixels = std::optional<PhysicalRect>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(InputRegion, RectanglesCoverEveryPixelTheyTouchEdgesIncluded) {
  const std::optional<PhysicalSize> screen = PhysicalSize{1920, 1080};
  const std::vector<std::tuple<HitRect, double, std::optional<PhysicalSize>, Pixels>> cases = {
      // The pixels that start on the right and bottom edges hold a pointer on them.
      {{10, 20, 100, 50}, 1, screen, PhysicalRect{10, 20, 101, 51}},
      {{10.4, 20.6, 0.2, 0.2}, 1, screen, PhysicalRect{10, 20, 1, 1}},
      {{10, 10, 0, 5}, 1, screen, PhysicalRect{10, 10, 1, 6}},
      // Logical pixels times the scale, rounded outward.
      {{200, 100, 10, 10}, 1.5, screen, PhysicalRect{300, 150, 16, 16}},
      {{10.25, 5, 20, 10}, 2, screen, PhysicalRect{20, 10, 41, 21}},
      // Clipped to the window, or to the 16 bits of the X server's regions.
      {{-5, -5, 10, 10}, 1, screen, PhysicalRect{0, 0, 6, 6}},
      {{1900, 0, 20, 10}, 1, screen, PhysicalRect{1900, 0, 20, 11}},
      {{0, 0, kInfinity, 10}, 1, PhysicalSize{100, 100}, PhysicalRect{0, 0, 100, 11}},
      {{0, 0, 50000, 10}, 1, std::nullopt, PhysicalRect{0, 0, 32767, 11}},
      // Nothing at all.
      {{2000, 10, 5, 5}, 1, screen, std::nullopt},
      {{40000, 0, 10, 10}, 1, std::nullopt, std::nullopt},
      {{10, 10, -5, 10}, 1, screen, std::nullopt},
      {{10, 10, 5, -0.5}, 1, screen, std::nullopt},
      {{kNaN, 10, 5, 5}, 1, screen, std::nullopt},
      {{10, 10, kNaN, 5}, 1, screen, std::nullopt},
      {{-kInfinity, 0, kInfinity, 5}, 1, screen, std::nullopt},
  };
  for (const auto& [rect, scale, size, expected] : cases) {
    EXPECT_EQ(pixels_of(rect, scale, size), expected)
        << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height << " at " << scale;
  }
}

TEST(InputRegion, DragBandRulesOnLogicalPoints) {
  const double width = 1920;  // centre line at 960
  const std::vector<std::tuple<double, double, bool>> cases = {
      {960, 50, true},          {960 - 230, 110, true},   {960 + 230, 0, true},
      {960 - 230.5, 50, false}, {960 + 230.5, 50, false}, {960, 110.5, false},
      {960, -1, false},         {kNaN, 50, false},
  };
  for (const auto& [px, py, inside] : cases)
    EXPECT_EQ(in_drag_zone(px, py, width), inside) << px << "," << py;
}

TEST(InputRegion, DragBandPixelsAreExactlyThoseItsPointRuleHolds) {
  EXPECT_EQ(drag_band_pixels(1, PhysicalSize{1920, 1080}), (PhysicalRect{730, 0, 461, 111}));
  EXPECT_EQ(drag_band_pixels(1, std::nullopt), std::nullopt) << "an unread size is outside";
  const std::vector<std::pair<double, PhysicalSize>> windows = {
      {1, {1920, 1080}}, {1, {1921, 1080}},    {1.5, {2880, 1620}},
      {2, {3840, 2160}}, {1.25, {2401, 1350}}, {1, {300, 80}},
  };
  for (const auto& [scale, size] : windows) {
    const auto band = drag_band_pixels(scale, size);
    ASSERT_TRUE(band) << scale;
    const double logical_width = size.width / scale;
    for (int row = -1; row <= int(size.height) && row < 300; ++row) {
      for (int column = -1; column <= int(size.width); ++column) {
        const bool in_band = column >= band->x && column < band->x + int(band->width) &&
                             row >= band->y && row < band->y + int(band->height);
        const bool on_window =
            column >= 0 && row >= 0 && column < int(size.width) && row < int(size.height);
        ASSERT_EQ(in_band, on_window && in_drag_zone(column / scale, row / scale, logical_width))
            << "pixel " << column << "," << row << " of " << size.width << "x" << size.height
            << " at " << scale;
      }
    }
  }
}

TEST(InputRegion, TheBandJoinsTheRectanglesOnlyWhileTheLeftButtonIsHeld) {
  const std::vector<HitRect> rects = {{10, 10, 5, 5}, {-1, 0, -1, 0}, {100, 200, 10, 10}};
  const PhysicalSize size{1920, 1080};
  const std::vector<PhysicalRect> up = {{10, 10, 6, 6}, {100, 200, 11, 11}};
  EXPECT_EQ(input_region(rects, 1, size, false), up);
  auto held = up;
  held.push_back({730, 0, 461, 111});
  EXPECT_EQ(input_region(rects, 1, size, true), held);
  EXPECT_TRUE(input_region({}, 1, std::nullopt, true).empty());
}

class KeeperTest : public ::testing::Test {
 protected:
  void SetUp() override { host->add_window(window); }
  void hold(bool down) { desktop->pointer_state = {{500, 500, down}}; }
  std::vector<std::string> regions_set() { return window->calls(); }

  std::shared_ptr<testing::FakeHost> host = std::make_shared<testing::FakeHost>();
  framework::AppHandle app{host};
  std::shared_ptr<testing::FakeWindow> window = std::make_shared<testing::FakeWindow>();
  std::shared_ptr<testing::FakeDesktop> desktop = std::make_shared<testing::FakeDesktop>();
  std::shared_ptr<HitRegions> regions = std::make_shared<HitRegions>();
  InputRegionKeeper keeper{app, regions, desktop};
};

TEST_F(KeeperTest, SetsTheRegionOnlyWhenItChanges) {
  window->scale = 1.5;
  window->size = {2880, 1620};
  keeper.tick();
  EXPECT_TRUE(regions_set().empty()) << "set-up left the window without a region";

  ASSERT_TRUE(set_hit_regions(*regions, "main", {{200, 100, 10, 10}}));
  ASSERT_TRUE(set_hit_regions(*regions, "other", {{0, 0, 5000, 5000}}));  // stored, never used
  keeper.tick();
  keeper.tick();
  EXPECT_EQ(regions_set(), std::vector<std::string>{"region 300,150 16x16"});

  hold(true);
  keeper.tick();
  hold(false);
  keeper.tick();
  EXPECT_EQ(regions_set(),
            (std::vector<std::string>{"region 300,150 16x16", "region 300,150 16x16 1095,0 691x166",
                                      "region 300,150 16x16"}));
  ASSERT_TRUE(set_hit_regions(*regions, "main", {}));
  keeper.tick();
  EXPECT_EQ(regions_set().back(), "region");
}

TEST_F(KeeperTest, AHiddenWindowOrAFailedReadTouchesNothing) {
  ASSERT_TRUE(set_hit_regions(*regions, "main", {{0, 0, 10, 10}}));
  window->visible = false;
  keeper.tick();
  EXPECT_EQ(desktop->pointer_queries, 0) << "hidden: the button is not asked for";
  window->visible = true;
  window->fail_queries = true;
  keeper.tick();
  EXPECT_TRUE(regions_set().empty());

  // An unreadable pointer keeps the button's last known state.
  window->fail_queries = false;
  hold(true);
  keeper.tick();
  desktop->pointer_state.reset();
  keeper.tick();
  EXPECT_EQ(regions_set(), std::vector<std::string>{"region 0,0 11x11 730,0 461x111"});
}

TEST_F(KeeperTest, PoisonedRectanglesCountAsNoneAndTheCommandSaysSo) {
  ASSERT_TRUE(set_hit_regions(*regions, "main", {{0, 0, 10, 10}}));
  std::thread([&] {
    try {
      auto guard = regions->lock();
      throw std::runtime_error("holder failed");
    } catch (...) {
    }
  }).join();
  keeper.tick();
  EXPECT_TRUE(regions_set().empty());
  hold(true);
  keeper.tick();
  EXPECT_EQ(regions_set(), std::vector<std::string>{"region 730,0 461x111"})
      << "the drag band still works";

  auto result = set_hit_regions(*regions, "main", {});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "poisoned lock: another task failed inside");
}

// Waits answered from a script: each answers the next scripted value (true:
// a button changed), recording the timeout it was given.
class ScriptedWatch : public ButtonWatch {
 public:
  ScriptedWatch(bool listening, std::deque<bool> answers)
      : listening_(listening), answers_(std::move(answers)) {}
  bool start() override { return listening_; }
  bool wait(std::optional<std::chrono::milliseconds> timeout, bool) override {
    timeouts.push_back(timeout);
    const bool answer = answers_.empty() ? false : answers_.front();
    if (!answers_.empty()) answers_.pop_front();
    return answer;
  }
  void wake() override { ++wakes; }

  std::vector<std::optional<std::chrono::milliseconds>> timeouts;
  int wakes = 0;

 private:
  bool listening_;
  std::deque<bool> answers_;
};

TEST(ClickThroughService, LooksAtFirstThenOnlyWhenAButtonChangesOrSomethingWakesIt) {
  auto host = std::make_shared<testing::FakeHost>();
  auto window = std::make_shared<testing::FakeWindow>();
  host->add_window(window);
  auto regions = std::make_shared<HitRegions>();
  auto desktop = std::make_shared<testing::FakeDesktop>();
  auto watch = std::make_shared<ScriptedWatch>(true, std::deque<bool>{true, false, true});
  ClickThroughService service(framework::AppHandle(host), regions, desktop, watch);
  ASSERT_TRUE(service.baseline());
  for (int i = 0; i < 4; ++i)
    service.step();
  EXPECT_EQ(service.looks(), 3) << "the first, and the two waits that something ended";
  EXPECT_EQ(watch->timeouts, std::vector<std::optional<std::chrono::milliseconds>>(3))
      << "with button events it waits without end";

  // New rectangles and a window that changed wake it.
  ASSERT_TRUE(set_hit_regions(*regions, "main", {{0, 0, 1, 1}}));
  window->geometry_listener();
  EXPECT_EQ(watch->wakes, 2);
}

TEST(ClickThroughService, WithoutButtonEventsItLooksOncePerInterval) {
  auto host = std::make_shared<testing::FakeHost>();
  host->add_window(std::make_shared<testing::FakeWindow>());
  auto watch = std::make_shared<ScriptedWatch>(false, std::deque<bool>{});
  ClickThroughService service(framework::AppHandle(host), std::make_shared<HitRegions>(),
                              std::make_shared<testing::FakeDesktop>(), watch);
  service.baseline();
  for (int i = 0; i < 3; ++i)
    service.step();
  EXPECT_EQ(service.looks(), 3);
  EXPECT_EQ(watch->timeouts, (std::vector<std::optional<std::chrono::milliseconds>>{
                                 kButtonPollInterval, kButtonPollInterval}));
}

}  // namespace
}  // namespace pelko::click_through
