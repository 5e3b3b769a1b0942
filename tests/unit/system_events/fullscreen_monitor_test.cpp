// The full-screen monitor's looks: at once on a report, one per gap while
// reports keep coming, slowly while none come; only changes are sent, to the
// page and to the program's sink alike.
#include "system_events/fullscreen_monitor.hpp"

#include <gtest/gtest.h>

#include <map>

#include "fakes/fake_host.hpp"
#include "fakes/scripted_events.hpp"

namespace pelko::system_events {
namespace {

// The desktop's full-screen state over time (ms on the scripted clock: the
// state from each time on), and its reports.
class ScriptedFullscreen final : public FullscreenWatch {
 public:
  ScriptedFullscreen(std::map<int, bool> states, std::set<int> reports)
      : events(std::move(reports)), states_(std::move(states)) {}
  bool fullscreen() override {
    looked_at.push_back(events.now);
    (void)events.read();
    auto state = states_.upper_bound(events.now);
    return state != states_.begin() && std::prev(state)->second;
  }
  bool wait(std::optional<std::chrono::milliseconds> timeout, bool watch) override {
    return events.wait(timeout, watch);
  }
  void wake() override { events.wake(); }

  testing::ScriptedEvents events;
  std::vector<int> looked_at;

 private:
  std::map<int, bool> states_;
};

TEST(FullscreenMonitor, LooksAtOnceOnAReportAndSendsOnlyChanges) {
  struct Case {
    const char* what;
    std::map<int, bool> states;
    std::set<int> reports;
    std::vector<int> looked_at;  // the start's look at 0 first
    std::vector<std::string> sent;
  };
  std::set<int> drag;  // the active window dragged from 500 to 600 ms, a move every 5 ms
  for (int at = 500; at <= 600; at += 5)
    drag.insert(at);
  const std::vector<Case> cases = {
      {"nothing happens: a quiet look now and then", {}, {}, {0, 16, 1216, 2416}, {}},
      {"full screen at the start is only taken", {{0, true}}, {}, {0, 16, 1216, 2416}, {}},
      {"a window goes full screen and leaves it: each looked at when reported",
       {{700, true}, {1000, false}},
       {700, 1000},
       {0, 16, 700, 1000, 2200},
       {"true", "false"}},
      {"a change nobody reports waits for the quiet look",
       {{300, true}},
       {},
       {0, 16, 1216, 2416},
       {"true"}},
      {"a drag: one look per gap, its end included",
       {},
       drag,
       {0, 16, 500, 516, 532, 548, 564, 580, 596, 612, 1812},
       {}},
  };
  for (const auto& c : cases) {
    auto watch = std::make_shared<ScriptedFullscreen>(c.states, c.reports);
    auto [app, host] = testing::make_fake_app();
    std::vector<std::string> told;
    FullscreenMonitor monitor(
        app, watch, [&](bool fullscreen) { told.push_back(fullscreen ? "true" : "false"); },
        watch->events.clock());
    monitor.baseline();
    while (watch->events.now < 2500)
      monitor.step();
    std::erase_if(watch->looked_at, [](int at) { return at >= 2500; });
    EXPECT_EQ(watch->looked_at, c.looked_at) << c.what;
    std::vector<std::string> sent;
    for (const auto& event : host->events_named("fullscreen-changed"))
      sent.push_back(event.payload.dump());
    EXPECT_EQ(sent, c.sent) << c.what;
    EXPECT_EQ(told, c.sent) << c.what;
  }
}

}  // namespace
}  // namespace pelko::system_events
