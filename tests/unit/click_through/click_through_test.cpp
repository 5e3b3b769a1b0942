// The page's rectangles, the drag band and the click-through poller over a fake
// desktop, and its pace over a scripted pointer.
#include "click_through/click_through.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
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
  auto regions = std::make_shared<HitRegions>();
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

// The pointer as a script of times (ms) at which it moves and at which other
// threads wake the service; each wait moves the fake clock to what ends it.
class ScriptedWatch : public PointerWatch {
 public:
  ScriptedWatch(std::set<int> moves, std::set<int> wakes, bool listening)
      : moves_(std::move(moves)), wakes_(std::move(wakes)), listening_(listening) {}
  bool start() override { return listening_; }
  bool wait(std::optional<std::chrono::milliseconds> timeout, bool watch_pointer) override {
    if (watch_pointer && take(moves_, now)) return true;
    int next = wakes_.empty() ? INT_MAX : *wakes_.begin();
    if (watch_pointer && !moves_.empty()) next = std::min(next, *moves_.begin());
    const int end = timeout ? now + int(timeout->count()) : INT_MAX;
    if (act && act_at <= std::min(next, end)) {
      now = act_at;  // what another thread does then wakes the service
      std::exchange(act, {})();
    } else {
      now = std::min(next, end);
    }
    const bool woken = take(wakes_, now);
    return (watch_pointer && take(moves_, now)) || woken;
  }
  void wake() override { wakes_.insert(now); }

  int now = 0;
  std::function<void()> act;
  int act_at = 150;

 private:
  static bool take(std::set<int>& times, int until) {
    const bool any = !times.empty() && *times.begin() <= until;
    times.erase(times.begin(), times.upper_bound(until));
    return any;
  }
  std::set<int> moves_;
  std::set<int> wakes_;
  bool listening_;
};

class TimedDesktop : public testing::FakeDesktop {
 public:
  explicit TimedDesktop(const int& now) : now_(now) {}
  std::optional<platform::x11::PointerState> pointer() override {
    asked_at.push_back(now_);
    return FakeDesktop::pointer();
  }
  std::vector<int> asked_at;

 private:
  const int& now_;
};

// Runs the service's steps as its thread would for 300 ms of the fake clock;
// answers when it looked at the pointer.
std::vector<int> decision_times(
    std::set<int> moves, std::set<int> wakes, bool listening,
    const std::function<void(testing::FakeWindow&, HitRegions&)>& act_at_150 = {}) {
  auto host = std::make_shared<testing::FakeHost>();
  auto window = std::make_shared<testing::FakeWindow>();
  host->add_window(window);
  auto regions = std::make_shared<HitRegions>();
  auto watch = std::make_shared<ScriptedWatch>(std::move(moves), std::move(wakes), listening);
  auto desktop = std::make_shared<TimedDesktop>(watch->now);
  using Clock = std::chrono::steady_clock;
  ClickThroughService service(framework::AppHandle(host), regions, desktop, watch, [&] {
    return Clock::time_point(std::chrono::milliseconds(watch->now));
  });
  if (act_at_150) watch->act = [&] { act_at_150(*window, *regions); };
  service.baseline();
  while (watch->now < 300)
    service.step();
  std::erase_if(desktop->asked_at, [](int at) { return at >= 300; });
  return desktop->asked_at;
}

TEST(ClickThroughPace, DecidesAtOnceThenAtMostEveryIntervalAndSlowlyWhileStill) {
  // Motion from 1 to 33 ms: its start at once, its end included, then the
  // idle checks; a move at 105 ms cuts the idle wait short.
  EXPECT_EQ(decision_times({1, 3, 7, 12, 19, 26, 33, 105}, {}, true),
            (std::vector<int>{0, 1, 21, 41, 105, 225}));
  EXPECT_EQ(decision_times({}, {}, true), (std::vector<int>{0, 100, 200}));
  // Other threads' wakes count as motion; one during the pause after a
  // decision waits for the pause's end.
  EXPECT_EQ(decision_times({}, {50, 60}, true), (std::vector<int>{0, 50, 70, 190, 290}));
  // Without pointer events from the desktop it looks every interval.
  auto polled = decision_times({}, {}, false);
  EXPECT_EQ(polled.size(), 15u);
  EXPECT_EQ(std::vector<int>(polled.begin(), polled.begin() + 4),
            (std::vector<int>{0, 20, 40, 60}));
}

TEST(ClickThroughPace, NewRectanglesAndAMovedWindowWakeIt) {
  const std::vector<int> expected{0, 100, 150, 270};
  EXPECT_EQ(decision_times({}, {}, true,
                           [](testing::FakeWindow&, HitRegions& regions) {
                             (void)set_hit_regions(regions, "main", {{0, 0, 10, 10}});
                           }),
            expected);
  EXPECT_EQ(decision_times({}, {}, true,
                           [](testing::FakeWindow& window, HitRegions&) {
                             window.position = {50, 50};
                             window.geometry_listener();
                           }),
            expected);
}

}  // namespace
}  // namespace pelko::click_through
