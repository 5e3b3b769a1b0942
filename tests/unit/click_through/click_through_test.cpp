// The page's rectangles, the drag band and the click-through poller over a fake
// desktop.
#include "click_through/click_through.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "fakes/fake_desktop.hpp"
#include "fakes/fake_host.hpp"
#include "fakes/fake_window.hpp"

namespace pelko::click_through {
namespace {

TEST(HitRect, ContainsIncludesEdgesAndRejectsNegativeSizes) {
  const HitRect rect{10, 20, 100, 50};
  const std::vector<std::tuple<double, double, bool>> cases = {
      {10, 20, true},    {110, 70, true},   {110.01, 70, false},
      {9.99, 40, false}, {50, 70.5, false}, {NAN, 30, false},
  };
  for (const auto& [x, y, inside] : cases)
    EXPECT_EQ(rect.contains(x, y), inside) << x << "," << y;
  EXPECT_FALSE((HitRect{10, 10, -5, 10}.contains(8, 12)));
  EXPECT_FALSE((HitRect{10, 10, 5, -10}.contains(12, 5)));
}

TEST(HitRect, ReadsObjectsAndArraysWithExactMessages) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {R"({"x":1,"y":2.5,"width":3,"height":4,"extra":true})", "ok"},
      {R"([1, 2, 3, 4])", "ok"},
      {R"([1, 2, 3])", "invalid length 3, expected struct HitRect with 4 elements"},
      {R"([1, 2, 3, 4, 5])", "invalid length 5, expected fewer elements in array"},
      {R"("a")", "invalid type: string \"a\", expected struct HitRect"},
      {R"({"x":1,"y":2,"width":3})", "missing field `height`"},
      {R"({"height":1})", "missing field `x`"},
      {R"({"x":"1","y":2,"width":3,"height":4})", "invalid type: string \"1\", expected f64"},
  };
  for (const auto& [text, expected] : cases) {
    auto rect = decode_json<HitRect>(Json::parse(text));
    EXPECT_EQ(rect ? "ok" : rect.error(), expected) << text;
  }
  auto mixed = decode_json<std::vector<HitRect>>(
      Json::parse(R"([[1,2,3,4], {"x":5,"y":6,"width":7,"height":8}])"));
  ASSERT_TRUE(mixed);
  EXPECT_EQ((*mixed)[1].width, 7);
}

TEST(DragZone, BandAtTheTopCentreWhileTheLeftButtonIsHeld) {
  auto width = [] { return std::optional<double>(1920); };  // centre line at 960
  const std::vector<std::tuple<double, double, bool, bool>> cases = {
      {960, 50, true, true},          {960 - 230, 110, true, true}, {960 + 230, 0, true, true},
      {960 - 230.5, 50, true, false}, {960, 110.5, true, false},    {960, -1, true, false},
      {960, 50, false, false},
  };
  for (const auto& [px, py, held, expected] : cases) {
    EXPECT_EQ(in_drag_zone(px, py, held, width), expected) << px << "," << py << "," << held;
  }
  EXPECT_FALSE(in_drag_zone(960, 50, true, [] { return std::optional<double>(); }));
  bool asked = false;
  in_drag_zone(960, 200, true, [&] { return asked = true, std::optional<double>(1920); });
  EXPECT_FALSE(asked) << "the size is read only when the other conditions hold";
}

class PollerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host->add_window(window);
    window->scale = 1.5;
    window->size = {2880, 1620};
  }
  void move(int x, int y, bool held = false) { desktop->pointer_state = {{x, y, held}}; }
  std::vector<std::string> switches() { return window->calls(); }

  std::shared_ptr<testing::FakeHost> host = std::make_shared<testing::FakeHost>();
  framework::AppHandle app{host};
  std::shared_ptr<testing::FakeWindow> window = std::make_shared<testing::FakeWindow>();
  std::shared_ptr<testing::FakeDesktop> desktop = std::make_shared<testing::FakeDesktop>();
  std::shared_ptr<HitRegions> regions = std::make_shared<HitRegions>();
  ClickThroughPoller poller{app, regions, desktop};
};

TEST_F(PollerTest, SwitchesOnlyWhenTheAnswerChanges) {
  (**regions->lock())["main"] = {{200, 100, 10, 10}};
  (**regions->lock())["other"] = {{0, 0, 5000, 5000}};  // stored, never used
  move(0, 0);
  poller.tick();
  EXPECT_TRUE(switches().empty()) << "starts out ignoring, as set-up left it";
  move(300, 150);  // logical (200, 100) at scale 1.5
  poller.tick();
  poller.tick();
  EXPECT_EQ(switches(), std::vector<std::string>{"catch mouse"});
  move(330, 180);  // (220, 120): outside
  poller.tick();
  EXPECT_EQ(switches(), (std::vector<std::string>{"catch mouse", "ignore mouse"}));
}

TEST_F(PollerTest, DragBandUsesTheLogicalWidth) {
  move(int(960 * 1.5), 30, true);
  poller.tick();
  EXPECT_EQ(switches(), std::vector<std::string>{"catch mouse"});
  move(int(960 * 1.5), 30, false);
  poller.tick();
  EXPECT_EQ(switches().back(), "ignore mouse");
}

TEST_F(PollerTest, HiddenWindowOrFailedQueriesTouchNothing) {
  (**regions->lock())["main"] = {{0, 0, 5000, 5000}};
  window->visible = false;
  poller.tick();
  window->visible = true;
  window->fail_queries = true;
  poller.tick();
  desktop->pointer_state.reset();
  window->fail_queries = false;
  poller.tick();
  EXPECT_TRUE(switches().empty());
  EXPECT_TRUE(poller.window_ignores_mouse());
}

TEST_F(PollerTest, PoisonedRegionsCountAsNoneAndTheCommandSaysSo) {
  (**regions->lock())["main"] = {{0, 0, 5000, 5000}};
  std::thread([&] {
    try {
      auto guard = regions->lock();
      throw std::runtime_error("holder failed");
    } catch (...) {
    }
  }).join();
  move(10, 10);
  poller.tick();
  EXPECT_TRUE(switches().empty()) << "no regions, so the window keeps ignoring";
  move(int(960 * 1.5), 10, true);
  poller.tick();
  EXPECT_EQ(switches(), std::vector<std::string>{"catch mouse"}) << "the drag band still works";

  auto result = set_hit_regions(*regions, "main", {});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "poisoned lock: another task failed inside");
}

// A window that keeps its geometry from its own signals: its queries that
// wait for the main thread would fail here.
class CachedGeometryWindow : public testing::FakeWindow {
 public:
  Expected<framework::WindowGeometry> geometry() override {
    ++reads;
    return cached;
  }
  framework::WindowGeometry cached{true, {100, 50}, framework::PhysicalSize{1920, 1080}, 2.0};
  int reads = 0;
};

TEST(PollerGeometry, ATickIsOnePointerQueryOverTheCachedGeometry) {
  auto host = std::make_shared<testing::FakeHost>();
  auto window = std::make_shared<CachedGeometryWindow>();
  window->fail_queries = true;
  host->add_window(window);
  auto desktop = std::make_shared<testing::FakeDesktop>();
  auto regions = std::make_shared<PoisonMutex<HitRegionMap>>();
  (**regions->lock())["main"] = {{10, 10, 5, 5}};
  ClickThroughPoller poller{framework::AppHandle(host), regions, desktop};

  desktop->pointer_state = {{100 + 24, 50 + 24, false}};  // logical (12, 12)
  poller.tick();
  EXPECT_EQ(window->calls(), std::vector<std::string>{"catch mouse"});
  // Drag band: centre line at 1920 / 2 / 2 = 480 logical pixels.
  desktop->pointer_state = {{100 + 2 * 480, 50 + 2 * 100, true}};
  poller.tick();
  desktop->pointer_state = {{100 + 2 * 711, 50 + 2 * 100, true}};  // 231 from the centre
  poller.tick();
  EXPECT_EQ(window->calls(), (std::vector<std::string>{"catch mouse", "ignore mouse"}));

  window->cached.visible = false;
  desktop->pointer_state = {{100 + 24, 50 + 24, false}};
  poller.tick();
  EXPECT_EQ(window->calls().size(), 2u) << "hidden: no switch";
  EXPECT_EQ(window->reads, 4);
  EXPECT_EQ(desktop->pointer_queries, 3) << "hidden: the pointer is not asked for";
}

}  // namespace
}  // namespace pelko::click_through
