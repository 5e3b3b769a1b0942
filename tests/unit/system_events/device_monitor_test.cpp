// The device monitor's rules, over scripted counts.
#include "system_events/device_monitor.hpp"

#include <gtest/gtest.h>

#include "fakes/fake_host.hpp"

namespace pelko::system_events {
namespace {

using Audio = std::optional<std::uint32_t>;

// The audio count can be empty, which means the reading failed. The input count has no such state:
// a failure there reads as 0.
struct Reading {
  Audio audio;
  std::uint32_t input;
};

struct Case {
  const char* what;
  std::vector<Reading> readings;  // the first is the baseline
  std::vector<std::string> events;
};

// Joins name and payload into one string, so a mismatch prints readably and the order of payload
// keys is checked too.
std::string describe(const testing::EmittedEvent& event) {
  return event.name + " " + event.payload.dump();
}

TEST(DeviceMonitorTest, ChangesOfCountsBecomeEvents) {
  const std::string audio_in =
      R"(device-event {"kind":"connected","name":"Audio Device","category":"audio"})";
  const std::string audio_out =
      R"(device-event {"kind":"disconnected","name":"Audio Device","category":"audio"})";
  const std::string usb_in =
      R"(device-event {"kind":"connected","name":"USB Device","category":"usb"})";
  const std::string usb_out =
      R"(device-event {"kind":"disconnected","name":"USB Device","category":"usb"})";
  // A tick sends at most one event per category however far the count moved: audio falling from 2
  // to 0 gives a single disconnect. In the failed input case 7 to 0 sends a disconnect, 0 to 7 is
  // taken silently as a new start, and 7 to 8 sends a connect.
  const std::vector<Case> cases = {
      {"start values are only taken", {{2, 5}, {2, 5}}, {}},
      {"audio up, then down by two", {{1, 5}, {2, 5}, {0, 5}}, {audio_in, audio_out}},
      {"audio failing at the start: the first count is only taken",
       {{{}, 5}, {{}, 5}, {3, 5}, {4, 5}},
       {audio_in}},
      {"a failed audio count keeps the last one", {{2, 5}, {{}, 5}, {2, 5}}, {}},
      {"input 0 then n: nothing", {{1, 0}, {1, 7}}, {}},
      {"a failed input count reads 0 and emits, the next count is only taken",
       {{1, 7}, {1, 0}, {1, 7}, {1, 8}},
       {usb_out, usb_in}},
      {"both in one tick, in order", {{1, 5}, {2, 6}}, {audio_in, usb_in}},
  };
  for (const auto& c : cases) {
    auto [app, host] = testing::make_fake_app();
    // Both counters read through this index by reference, so the baseline sees reading 0 and each
    // tick sees the next one.
    std::size_t at = 0;
    DeviceMonitor monitor(
        app, {[&] { return c.readings[at].audio; }, [&] { return c.readings[at].input; }});
    monitor.baseline();
    for (at = 1; at < c.readings.size(); ++at)
      monitor.tick();
    std::vector<std::string> events;
    for (const auto& event : host->events())
      events.push_back(describe(event));
    EXPECT_EQ(events, c.events) << c.what;
  }
}

TEST(DeviceMonitorTest, ALostEventIsNotSentAgain) {
  auto [app, host] = testing::make_fake_app();
  Reading now{1, 5};
  DeviceMonitor monitor(app, {[&] { return now.audio; }, [&] { return now.input; }});
  monitor.baseline();
  host->fail_emission("page gone");
  // Both counts rise while emission fails, so two events are lost in one tick.
  now = {2, 6};
  monitor.tick();
  host->fail_emission(std::nullopt);
  // Emission works again but the counts are unchanged. The monitor has already taken 2 and 6 as
  // its last values, so it has nothing to report.
  monitor.tick();
  EXPECT_TRUE(host->events().empty());
}

}  // namespace
}  // namespace pelko::system_events
