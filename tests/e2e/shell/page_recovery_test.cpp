// The page outlives the processes it leans on: when its web process is
// killed the program loads it again, and when the session bus goes away the
// page goes on. Whether the page answers is seen in its click-through
// regions, which only it sends: the open hub catches clicks below the pill,
// the idle pill does not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/procfs/processes.hpp"
#include "support/child_process.hpp"
#include "support/click_catcher.hpp"
#include "support/wait_until.hpp"
#include "support/x11_probe.hpp"

namespace pelko {
namespace {

using namespace std::chrono_literals;

constexpr int kPillX = 960;
constexpr int kPillY = 30;
constexpr int kHubY = 300;  // inside the open hub, well below the idle pill

class PageRecovery : public ::testing::Test {
 protected:
  // A click on the pill opens the hub; answers once the hub catches clicks.
  bool open_hub() {
    return testing::wait_until(
        [&] {
          x.move_pointer(kPillX, kPillY);
          std::this_thread::sleep_for(100ms);
          x.click_at(kPillX, kPillY);
          std::this_thread::sleep_for(200ms);
          beneath.presses();
          x.click_at(kPillX, kHubY);
          std::this_thread::sleep_for(100ms);
          return beneath.presses() == 0;
        },
        60s);
  }

  // Answers once a click below the pill reaches the window beneath again.
  bool hub_gone() {
    return testing::wait_until(
        [&] {
          beneath.presses();
          x.click_at(kPillX, kHubY);
          std::this_thread::sleep_for(100ms);
          return beneath.presses() == 1;
        },
        60s);
  }

  std::string startup_log() {
    std::ifstream file(data.path() / "pelko_startup.log");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  testing::X11Probe x;
  testing::ClickCatcher beneath{x};
  testing::TempDir data;
};

std::optional<pid_t> web_process_of(pid_t program) {
  for (const auto& process : platform::procfs::list_processes()) {
    if (process.parent == program && process.name.starts_with("WebKitWebProces"))
      return process.pid;
  }
  return std::nullopt;
}

TEST_F(PageRecovery, AKilledWebProcessIsFollowedByTheSamePageAnsweringAgain) {
  testing::ChildProcess pelko({PELKO_BINARY, "--e2e"}, {{"XDG_DATA_HOME", data.path().string()},
                                                        {"TMPDIR", data.path().string()}});
  ASSERT_TRUE(x.wait_for_window("Pelko", 20s));
  ASSERT_TRUE(open_hub()) << "the hub never opened";

  const auto web = web_process_of(pelko.pid());
  ASSERT_TRUE(web);
  ASSERT_EQ(::kill(*web, SIGKILL), 0);

  // The page starts again with the idle pill: its regions shrink back.
  EXPECT_TRUE(hub_gone()) << "the page never came back";
  EXPECT_TRUE(open_hub()) << "the page that came back does not answer";
  EXPECT_TRUE(pelko.running());
  EXPECT_NE(startup_log().find("page loaded again: its web process crashed"), std::string::npos)
      << startup_log();
}

TEST_F(PageRecovery, ALostSessionBusLeavesThePageAnswering) {
  // A session bus of the test's own, which starts no services.
  testing::TempDir bus_dir;
  const auto socket = bus_dir.path() / "bus";
  const auto config = bus_dir.path() / "session.conf";
  std::ofstream(config) << "<busconfig><type>session</type><listen>unix:path=" << socket.string()
                        << "</listen><policy context=\"default\"><allow send_destination=\"*\" "
                           "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                           "</policy></busconfig>";
  testing::ChildProcess bus(
      {"/usr/bin/dbus-daemon", "--config-file=" + config.string(), "--nofork"});
  ASSERT_TRUE(testing::wait_until([&] { return std::filesystem::exists(socket); }, 20s));
  testing::ChildProcess pelko({PELKO_BINARY, "--e2e"},
                              {{"XDG_DATA_HOME", data.path().string()},
                               {"TMPDIR", data.path().string()},
                               {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + socket.string()}});
  ASSERT_TRUE(x.wait_for_window("Pelko", 20s));
  ASSERT_TRUE(open_hub());
  const auto web = web_process_of(pelko.pid());

  bus.kill(SIGTERM);
  ASSERT_TRUE(bus.wait_for_exit(20s));
  // The hub closes with Escape, as a user closes it; the page answers that
  // with its idle regions, and opens the hub again on a click.
  ASSERT_TRUE(testing::xdotool({"key", "Escape"}));
  EXPECT_TRUE(hub_gone());
  EXPECT_TRUE(open_hub());
  EXPECT_TRUE(pelko.running());
  EXPECT_EQ(web_process_of(pelko.pid()), web) << "the web process had to start again";
}

}  // namespace
}  // namespace pelko
