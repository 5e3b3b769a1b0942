// The window tracker: which lists it sends.
#include "window_walker/window_tracker.hpp"

#include <gtest/gtest.h>

#include "fakes/fake_host.hpp"

namespace pelko::window_walker {
namespace {

class ScriptedListing : public WindowListing {
 public:
  explicit ScriptedListing(std::vector<WalkableWindow>& windows) : windows_(windows) {}
  std::span<const WalkableWindow> list() override { return windows_; }

 private:
  std::vector<WalkableWindow>& windows_;
};

struct TrackerFixture : ::testing::Test {
  std::shared_ptr<testing::FakeHost> host = std::make_shared<testing::FakeHost>();
  framework::AppHandle app{host};
  std::vector<WalkableWindow> windows;
  WindowTracker tracker{app, std::make_unique<ScriptedListing>(windows)};

  std::vector<testing::EmittedEvent> updates() const {
    return host->events_named(kWalkableWindowsUpdatedEvent);
  }
};

TEST_F(TrackerFixture, TheFirstListIsSentEvenWhenEmptyThenOnlyChanges) {
  tracker.tick();
  ASSERT_EQ(updates().size(), 1u);
  EXPECT_EQ(updates()[0].payload, Json::array());
  tracker.tick();
  EXPECT_EQ(updates().size(), 1u);

  windows = {{7, "Editor", "gedit", 10, 20, 800, 600}, {9, "Chat", "slack", 0, 0, 400, 300}};
  tracker.tick();
  ASSERT_EQ(updates().size(), 2u);
  EXPECT_EQ(updates()[1].payload, Json::parse(R"([
    {"hwnd":7,"title":"Editor","process_name":"gedit","x":10,"y":20,"width":800,"height":600},
    {"hwnd":9,"title":"Chat","process_name":"slack","x":0,"y":0,"width":400,"height":300}])"));
  EXPECT_EQ(updates()[1].payload[0].begin().key(), "hwnd");  // declared key order

  windows[0].title = "Editor - saved";
  tracker.tick();
  EXPECT_EQ(updates().size(), 2u) << "a title change alone is not sent";

  windows[1].y += 1;
  tracker.tick();
  ASSERT_EQ(updates().size(), 3u);
  EXPECT_EQ(updates()[2].payload.size(), 2u) << "the whole list is sent";
  EXPECT_EQ(updates()[2].payload[0]["title"], "Editor - saved");

  std::swap(windows[0], windows[1]);
  tracker.tick();
  EXPECT_EQ(updates().size(), 4u) << "a change of order is sent";
}

TEST_F(TrackerFixture, AFailedEmissionIsNotRetried) {
  windows = {{7, "Editor", "gedit", 10, 20, 800, 600}};
  host->fail_emission("page gone");
  tracker.tick();
  host->fail_emission(std::nullopt);
  tracker.tick();
  EXPECT_TRUE(updates().empty());
  windows[0].x = 11;
  tracker.tick();
  EXPECT_EQ(updates().size(), 1u);
}

}  // namespace
}  // namespace pelko::window_walker
