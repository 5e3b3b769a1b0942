// The master volume against a real PulseAudio server of the test's own, with
// null sinks, changed from outside with pactl.
#include <glib.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "fakes/fake_host.hpp"
#include "support/pulse_server.hpp"
#include "support/wait_until.hpp"
#include "volume/pulse_endpoint.hpp"
#include "volume/volume_monitor.hpp"
#include "volume/volume_watch.hpp"

namespace pelko::volume {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

using testing::pactl;
using testing::PulseServer;

// Drives the volume readers, writers and change announcers against a PulseAudio server that each
// test starts for itself. pactl plays the outside world: it sets levels, mute and the default
// sink, and it also reads back what the code wrote. Reads and writes act on whichever sink is the
// default at that moment. The monitor compares readings when ticked and the watch when stepped,
// and both send to a fake host whose recorded events are the result. Both need a first silent
// reading before a change can count as one.
TEST(PulseVolume, ReadsWhatOthersSet) {
  PulseServer server({"sink_name=stereo"});
  ASSERT_TRUE(server.ready());
  pactl({"set-sink-volume", "stereo", "40%"});
  // The extra parentheses keep the comma inside the braces from splitting the macro's argument.
  EXPECT_EQ(read_volume(), (VolumeState{40, false}));
  pactl({"set-sink-mute", "stereo", "1"});
  // Mute and level are read separately: the sink stays muted while its level goes up, and 130 is
  // reported as 100.
  pactl({"set-sink-volume", "stereo", "130%"});  // above pulse's 100 %
  EXPECT_EQ(read_volume(), (VolumeState{100, true}));
}

TEST(PulseVolume, WritesTheLimitedLevelAndTheMuteStateAsAsked) {
  PulseServer server({"sink_name=stereo"});
  ASSERT_TRUE(server.ready());
  EXPECT_EQ(write_volume(150, std::nullopt), (VolumeState{100, false}));
  // Asks the server itself, so a write that only returned the limited number would not pass.
  EXPECT_THAT(pactl({"get-sink-volume", "stereo"}), HasSubstr("/ 100% /"));

  EXPECT_EQ(write_volume(35, true), (VolumeState{35, true}));
  EXPECT_EQ(read_volume(), (VolumeState{35, true}));
  EXPECT_THAT(pactl({"get-sink-mute", "stereo"}), HasSubstr("yes"));

  // The write above left the sink muted. Unmuting it from outside makes the next expectation tell
  // "mute untouched" from "level 0 means muted".
  pactl({"set-sink-mute", "stereo", "0"});
  EXPECT_EQ(write_volume(0, std::nullopt), (VolumeState{0, false}));  // mute left as it is
  EXPECT_EQ(write_volume(0, true), (VolumeState{0, true}));
}

TEST(PulseVolume, MonoAndSurroundSinksKeepTheirChannels) {
  PulseServer server({"sink_name=mono channels=1", "sink_name=surround channels=6"});
  ASSERT_TRUE(server.ready());
  // No call names a sink, so choosing the default is what directs the next write and reading.
  pactl({"set-default-sink", "mono"});
  EXPECT_EQ(write_volume(50, std::nullopt), (VolumeState{50, false}));
  EXPECT_EQ(read_volume(), (VolumeState{50, false}));

  pactl({"set-default-sink", "surround"});
  // One value per channel. The reading is that of the loudest channel, here 100, so writing 60
  // scales each by 60/100: 100 becomes 60 and 50 becomes 30. Scaling from the average of 75 would
  // give 80 and 40 instead.
  pactl({"set-sink-volume", "surround", "100%", "50%", "100%", "50%", "100%", "50%"});
  EXPECT_EQ(write_volume(60, std::nullopt), (VolumeState{60, false}));
  EXPECT_EQ(read_volume(), (VolumeState{60, false}));
  const auto channels = pactl({"get-sink-volume", "surround"});
  // pactl pads the number to three places, hence the two spaces before a two-digit level.
  EXPECT_THAT(channels, HasSubstr("/  60% /"));
  EXPECT_THAT(channels, HasSubstr("/  30% /"));  // the balance stays
}

TEST(PulseVolume, NoSinkAndNoServerAreTheirStepsErrors) {
  {
    PulseServer server({});
    ASSERT_TRUE(server.ready());
    // The server answers but has no sink to offer, so reading and writing stop at the same step
    // and carry its name as prefix.
    EXPECT_THAT(read_volume().error(), StartsWith("GetDefaultAudioEndpoint failed: "));
    EXPECT_THAT(write_volume(10, true).error(), StartsWith("GetDefaultAudioEndpoint failed: "));
  }
  // Set after the block has ended, when the server above is gone. With no socket at this path the
  // failure comes one step earlier, at the connection.
  g_setenv("PULSE_SERVER", "unix:/nonexistent/pulse/native", TRUE);
  EXPECT_EQ(read_volume().error(), "MMDeviceEnumerator failed: Connection refused (pulse error 6)");
  EXPECT_THAT(write_volume(10, true).error(), StartsWith("MMDeviceEnumerator failed: "));
}

TEST(PulseVolume, TheMonitorAnnouncesChangesMadeElsewhere) {
  PulseServer server({"sink_name=first", "sink_name=second"});
  ASSERT_TRUE(server.ready());
  pactl({"set-default-sink", "first"});
  pactl({"set-sink-volume", "first", "30%"});
  // Differs from the first sink's level, so that switching the default later changes the reading
  // by itself.
  pactl({"set-sink-volume", "second", "80%"});
  auto [app, host] = testing::make_fake_app();
  VolumeMonitor monitor(app, read_volume);
  // Takes 30 % unmuted as the state to compare with and sends nothing; the tick after it finds the
  // same state.
  monitor.baseline();
  monitor.tick();
  EXPECT_TRUE(host->events().empty());

  pactl({"set-sink-volume", "first", "20%"});
  monitor.tick();
  // The second tick reads 20 % again and must not repeat the announcement.
  monitor.tick();
  pactl({"set-sink-mute", "first", "1"});
  monitor.tick();
  pactl({"set-default-sink", "second"});
  monitor.tick();
  pactl({"set-sink-volume", "second", "50%"});
  pactl({"set-sink-volume", "second", "80%"});  // undone before the next reading
  monitor.tick();

  std::vector<Json> announced;
  for (const auto& event : host->events_named(kVolumeChangedEvent))
    announced.push_back(event.payload);
  // Six ticks, three announcements: the idle tick, the repeated one and the one after the undone
  // change add none.
  EXPECT_THAT(announced,
              ::testing::ElementsAre(Json(VolumeState{20, false}), Json(VolumeState{20, true}),
                                     Json(VolumeState{80, false})));
}

std::vector<Json> announced_volumes(const testing::FakeHost& host) {
  std::vector<Json> announced;
  for (const auto& event : host.events_named(kVolumeChangedEvent))
    announced.push_back(event.payload);
  return announced;
}

TEST(PulseVolume, TheWatchAnnouncesWhatTheServerReportsAndOutlivesTheServer) {
  // Held in an optional so that the test can stop the server and start another while the watch
  // lives on.
  std::optional<PulseServer> server(
      std::in_place, std::vector<std::string>{"sink_name=first", "sink_name=second"});
  ASSERT_TRUE(server->ready());
  pactl({"set-default-sink", "first"});
  pactl({"set-sink-volume", "first", "30%"});
  pactl({"set-sink-volume", "second", "80%"});
  auto [app, host] = testing::make_fake_app();
  VolumeWatch watch(app);
  watch.step(std::chrono::milliseconds(0));  // connects and takes the silent baseline
  EXPECT_TRUE(host->events().empty());

  // Each change is announced without anyone asking for a reading.
  auto announced_become = [&](std::vector<Json> expected) {
    // The watch has no thread here, so each poll steps it. The whole history is compared, so a
    // repeated or surplus announcement keeps the lists from matching.
    return testing::wait_until([&] {
      watch.step(std::chrono::milliseconds(20));
      return announced_volumes(*host) == expected;
    });
  };
  pactl({"set-sink-volume", "first", "20%"});
  EXPECT_TRUE(announced_become({Json(VolumeState{20, false})}));
  pactl({"set-sink-mute", "first", "1"});
  EXPECT_TRUE(announced_become({Json(VolumeState{20, false}), Json(VolumeState{20, true})}));
  pactl({"set-default-sink", "second"});
  EXPECT_TRUE(announced_become(
      {Json(VolumeState{20, false}), Json(VolumeState{20, true}), Json(VolumeState{80, false})}));

  // A server that goes away and comes back is found again, and what it holds
  // then is compared with the last reading.
  server.reset();
  // One step with no server running, so the watch meets the loss before a new server is there.
  watch.step(std::chrono::milliseconds(20));
  server.emplace(std::vector<std::string>{"sink_name=third"});
  ASSERT_TRUE(server->ready());
  // Set before the watch steps again, so its first reading of the new server is 55 % and the level
  // the sink started with is not announced.
  pactl({"set-sink-volume", "third", "55%"});
  EXPECT_TRUE(announced_become({Json(VolumeState{20, false}), Json(VolumeState{20, true}),
                                Json(VolumeState{80, false}), Json(VolumeState{55, false})}))
      << Json(announced_volumes(*host)).dump();
}

}  // namespace
}  // namespace pelko::volume
