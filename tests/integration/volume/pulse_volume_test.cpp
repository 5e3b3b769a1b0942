// The master volume against a real PulseAudio server of the test's own, with
// null sinks, changed from outside with pactl.
#include <glib.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "fakes/fake_host.hpp"
#include "support/child_process.hpp"
#include "support/wait_until.hpp"
#include "volume/pulse_endpoint.hpp"
#include "volume/volume_monitor.hpp"
#include "volume/volume_watch.hpp"

namespace pelko::volume {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// pactl against the server the process points at; answers its output.
std::string pactl(std::vector<std::string> args) {
  args.insert(args.begin(), "pactl");
  std::vector<char*> argv;
  for (auto& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  gchar* out = nullptr;
  gint status = 0;
  const bool ran = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                                nullptr, &out, nullptr, &status, nullptr);
  EXPECT_TRUE(ran && g_spawn_check_wait_status(status, nullptr)) << args[1];
  std::string text = out != nullptr ? out : "";
  g_free(out);
  return text;
}

// A sound server for one test, with the sinks given as module arguments; the
// test process (and pactl) talk to it through PULSE_SERVER.
class PulseServer {
 public:
  explicit PulseServer(const std::vector<std::string>& sinks) {
    const auto socket = dir_.path() / "native";
    std::vector<std::string> argv = {
        "/usr/bin/pulseaudio",
        "-n",
        "--daemonize=no",
        "--exit-idle-time=-1",
        "--disallow-exit",
        "--use-pid-file=no",
        "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket.string()};
    for (const auto& sink : sinks)
      argv.push_back("--load=module-null-sink " + sink);
    process_ = std::make_unique<testing::ChildProcess>(
        argv, std::map<std::string, std::optional<std::string>>{
                  {"PULSE_RUNTIME_PATH", dir_.path().string()},
                  {"PULSE_SERVER", std::nullopt},
                  // The sandbox's own server holds the bus name a server takes;
                  // without a display it does not start a bus of its own either.
                  {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
                  {"DISPLAY", std::nullopt}});
    g_setenv("PULSE_SERVER", ("unix:" + socket.string()).c_str(), TRUE);
    const auto deadline = std::chrono::steady_clock::now() + pelko::testing::kDeadline;
    while (!(ready_ = std::filesystem::exists(socket) && read_volume_or_reached())) {
      if (std::chrono::steady_clock::now() > deadline || !process_->running()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~PulseServer() { g_setenv("PULSE_SERVER", "unix:/nonexistent/pulse/native", TRUE); }

  bool ready() const { return ready_; }

 private:
  // Up once a connection is taken: any answer but "no server".
  static bool read_volume_or_reached() {
    auto reading = read_volume();
    return reading || !reading.error().starts_with("MMDeviceEnumerator failed: ");
  }

  testing::TempDir dir_;
  std::unique_ptr<testing::ChildProcess> process_;
  bool ready_ = false;
};

TEST(PulseVolume, ReadsWhatOthersSet) {
  PulseServer server({"sink_name=stereo"});
  ASSERT_TRUE(server.ready());
  pactl({"set-sink-volume", "stereo", "40%"});
  EXPECT_EQ(read_volume(), (VolumeState{40, false}));
  pactl({"set-sink-mute", "stereo", "1"});
  pactl({"set-sink-volume", "stereo", "130%"});  // above pulse's 100 %
  EXPECT_EQ(read_volume(), (VolumeState{100, true}));
}

TEST(PulseVolume, WritesTheLimitedLevelAndTheMuteStateAsAsked) {
  PulseServer server({"sink_name=stereo"});
  ASSERT_TRUE(server.ready());
  EXPECT_EQ(write_volume(150, std::nullopt), (VolumeState{100, false}));
  EXPECT_THAT(pactl({"get-sink-volume", "stereo"}), HasSubstr("/ 100% /"));

  EXPECT_EQ(write_volume(35, true), (VolumeState{35, true}));
  EXPECT_EQ(read_volume(), (VolumeState{35, true}));
  EXPECT_THAT(pactl({"get-sink-mute", "stereo"}), HasSubstr("yes"));

  pactl({"set-sink-mute", "stereo", "0"});
  EXPECT_EQ(write_volume(0, std::nullopt), (VolumeState{0, false}));  // mute left as it is
  EXPECT_EQ(write_volume(0, true), (VolumeState{0, true}));
}

TEST(PulseVolume, MonoAndSurroundSinksKeepTheirChannels) {
  PulseServer server({"sink_name=mono channels=1", "sink_name=surround channels=6"});
  ASSERT_TRUE(server.ready());
  pactl({"set-default-sink", "mono"});
  EXPECT_EQ(write_volume(50, std::nullopt), (VolumeState{50, false}));
  EXPECT_EQ(read_volume(), (VolumeState{50, false}));

  pactl({"set-default-sink", "surround"});
  pactl({"set-sink-volume", "surround", "100%", "50%", "100%", "50%", "100%", "50%"});
  EXPECT_EQ(write_volume(60, std::nullopt), (VolumeState{60, false}));
  EXPECT_EQ(read_volume(), (VolumeState{60, false}));
  const auto channels = pactl({"get-sink-volume", "surround"});
  EXPECT_THAT(channels, HasSubstr("/  60% /"));
  EXPECT_THAT(channels, HasSubstr("/  30% /"));  // the balance stays
}

TEST(PulseVolume, NoSinkAndNoServerAreTheirStepsErrors) {
  {
    PulseServer server({});
    ASSERT_TRUE(server.ready());
    EXPECT_THAT(read_volume().error(), StartsWith("GetDefaultAudioEndpoint failed: "));
    EXPECT_THAT(write_volume(10, true).error(), StartsWith("GetDefaultAudioEndpoint failed: "));
  }
  g_setenv("PULSE_SERVER", "unix:/nonexistent/pulse/native", TRUE);
  EXPECT_EQ(read_volume().error(), "MMDeviceEnumerator failed: Connection refused (pulse error 6)");
  EXPECT_THAT(write_volume(10, true).error(), StartsWith("MMDeviceEnumerator failed: "));
}

TEST(PulseVolume, TheMonitorAnnouncesChangesMadeElsewhere) {
  PulseServer server({"sink_name=first", "sink_name=second"});
  ASSERT_TRUE(server.ready());
  pactl({"set-default-sink", "first"});
  pactl({"set-sink-volume", "first", "30%"});
  pactl({"set-sink-volume", "second", "80%"});
  auto [app, host] = testing::make_fake_app();
  VolumeMonitor monitor(app, read_volume);
  monitor.baseline();
  monitor.tick();
  EXPECT_TRUE(host->events().empty());

  pactl({"set-sink-volume", "first", "20%"});
  monitor.tick();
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
  watch.step(std::chrono::milliseconds(20));
  server.emplace(std::vector<std::string>{"sink_name=third"});
  ASSERT_TRUE(server->ready());
  pactl({"set-sink-volume", "third", "55%"});
  EXPECT_TRUE(announced_become({Json(VolumeState{20, false}), Json(VolumeState{20, true}),
                                Json(VolumeState{80, false}), Json(VolumeState{55, false})}))
      << Json(announced_volumes(*host)).dump();
}

}  // namespace
}  // namespace pelko::volume
