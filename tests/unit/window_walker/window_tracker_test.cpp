// The window tracker: which lists it sends, and when it lists.
#include "window_walker/window_tracker.hpp"

#include <gtest/gtest.h>

#include "fakes/fake_host.hpp"
#include "fakes/scripted_events.hpp"

namespace pelko::window_walker {
namespace {

// Hands out the test's own vector by reference, so an edit to it shows up at the next tick without
// a new listing. The wait returns at once because these tests call tick directly and do not depend
// on time.
class ScriptedListing : public WindowListing {
 public:
  explicit ScriptedListing(std::vector<WalkableWindow>& windows) : windows_(windows) {}
  std::span<const WalkableWindow> list() override { return windows_; }
  bool wait(std::optional<std::chrono::milliseconds>, bool) override { return false; }
  void wake() override {}

 private:
  std::vector<WalkableWindow>& windows_;
};

struct TrackerFixture : ::testing::Test {
  std::shared_ptr<testing::FakeHost> host = std::make_shared<testing::FakeHost>();
  framework::AppHandle app{host};
  // Declared before the tracker, whose listing refers to it. Members are destroyed in reverse
  // order, so the vector outlives that reference.
  std::vector<WalkableWindow> windows;
  WindowTracker tracker{app, std::make_unique<ScriptedListing>(windows)};

  std::vector<testing::EmittedEvent> updates() const {
    return host->events_named(kWalkableWindowsUpdatedEvent);
  }
};

TEST_F(TrackerFixture, TheFirstListIsSentEvenWhenEmptyThenOnlyChanges) {
  tracker.tick();
  ASSERT_EQ(updates().size(), 1u);
  // An empty list is sent the first time because its fingerprint is not 0; the receiver thus
  // learns that there are no windows.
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

  // The new title is not lost, only held back: it travels with the next list that is sent for
  // another reason, here the move of the second window.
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
  // The second tick sees the same windows and sends nothing although the host accepts events
  // again. The list counts as sent once an attempt was made, so only a real change, such as the
  // new x below, leads to another event.
  EXPECT_TRUE(updates().empty());
  windows[0].x = 11;
  tracker.tick();
  EXPECT_EQ(updates().size(), 1u);
}

// A desktop whose changes come at scripted times; each listing says when it
// was taken, and a window moves with every one, so each listing is sent.
class TimedListing : public WindowListing {
 public:
  TimedListing(std::set<int> changes, std::set<int> wakes)
      : events(std::move(changes), std::move(wakes)) {}
  std::span<const WalkableWindow> list() override {
    listed_at.push_back(events.now);
    (void)events.read();
    // The moved x changes the fingerprint, which lets the test compare the number of events with
    // the number of listings.
    ++window_[0].x;
    return window_;
  }
  bool wait(std::optional<std::chrono::milliseconds> timeout, bool watch) override {
    return events.wait(timeout, watch);
  }
  void wake() override { events.wake(); }

  // Public because the test drives its loop by the scripted time and gives the service the same
  // clock.
  testing::ScriptedEvents events;
  std::vector<int> listed_at;

 private:
  std::vector<WalkableWindow> window_{{7, "Editor", "gedit", 0, 0, 800, 600}};
};

TEST(WindowTrackerPace, ListsSoonAfterEachChangeAndSlowlyWhileAllIsStill) {
  struct Case {
    const char* what;
    std::set<int> changes;
    std::set<int> wakes;
    std::vector<int> listed_at;
  };
  std::set<int> drag;  // a window dragged from 500 to 600 ms, a motion every 5 ms
  for (int at = 500; at <= 600; at += 5)
    drag.insert(at);
  // The times follow from two gaps: at least 40 ms between listings and 2000 ms when nothing
  // happens. The change at 1010 comes 10 ms after a listing and waits until 1040. In the drag, the
  // last motion at 600 falls after the listing at 580, so the one at 620 catches the final place,
  // and the next follows at 2620.
  const std::vector<Case> cases = {
      {"nothing happens: the first listing, then one per quiet interval", {}, {}, {40, 2040, 4040}},
      {"changes before the first listing wait for it", {1, 10, 39}, {}, {40, 2040, 4040}},
      {"one change is listed at once", {1000}, {}, {40, 1000, 3000}},
      {"a drag is listed every interval, its end included",
       drag,
       {},
       {40, 500, 540, 580, 620, 2620, 4620}},
      {"a change right after a listing waits for the interval",
       {1000, 1010},
       {},
       {40, 1000, 1040, 3040}},
      {"a wake (a new ignore list) lists at once", {}, {1500}, {40, 1500, 3500}},
  };
  for (const auto& [what, changes, wakes, expected] : cases) {
    // Shared with the service, so the test can still read the clock and the recorded times while
    // the service uses the listing.
    auto listing = std::make_shared<TimedListing>(changes, wakes);
    auto host = std::make_shared<testing::FakeHost>();
    WindowTrackerService service(framework::AppHandle(host), listing, listing->events.clock());
    while (listing->events.now < 5000)
      service.step();
    // Compared before the trimming below, since the host has also counted events from listings at
    // or after 5000.
    EXPECT_EQ(host->events_named(kWalkableWindowsUpdatedEvent).size(), listing->listed_at.size())
        << what;
    // A step that starts before 5000 can end in a listing at or past it, as 3000 plus a quiet
    // interval does. Such late entries are not part of the expected times.
    std::erase_if(listing->listed_at, [](int at) { return at >= 5000; });
    EXPECT_EQ(listing->listed_at, expected) << what;
  }
}

}  // namespace
}  // namespace pelko::window_walker
