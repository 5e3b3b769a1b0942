// The real program's ways out and its tray icon, as the desktop sees them.
#include <X11/Xatom.h>
#include <gtest/gtest.h>

#include <signal.h>

#include "support/child_process.hpp"
#include "support/status_notifier_host.hpp"
#include "support/wait_until.hpp"
#include "support/x11_probe.hpp"

namespace pelko {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::TempDir;
using testing::X11Probe;

class RunningPelko : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.ok()) << "needs the desktop sandbox";
    pelko.emplace(std::vector<std::string>{PELKO_BINARY, "--e2e"},
                  std::map<std::string, std::optional<std::string>>{
                      {"XDG_DATA_HOME", (data.path() / "data").string()},
                      {"XDG_CONFIG_HOME", (data.path() / "config").string()},
                      {"TMPDIR", data.path().string()}});
    window = x.wait_for_window("Pelko", pelko::testing::kDeadline);
    ASSERT_TRUE(window) << "no window named Pelko appeared";
  }

  bool wait_for_map_state(int state) {
    return testing::wait_until([&] { return x.attributes(*window).map_state == state; },
                               pelko::testing::kDeadline);
  }

  X11Probe x;
  TempDir data;
  std::optional<ChildProcess> pelko;
  std::optional<::Window> window;
};

TEST_F(RunningPelko, ClosingTheWindowEndsTheProcessWithZero) {
  x.request_close(*window);
  EXPECT_EQ(pelko->wait_for_exit(pelko::testing::kDeadline), 0);
}

TEST_F(RunningPelko, SigtermClosesAsTheWindowsCloseDoes) {
  ASSERT_EQ(::kill(pelko->pid(), SIGTERM), 0);
  EXPECT_EQ(pelko->wait_for_exit(pelko::testing::kDeadline), 0);
}

class TrayOfPelko : public RunningPelko {
 protected:
  void SetUp() override {
    RunningPelko::SetUp();
    if (HasFatalFailure()) return;
    auto item = watcher.wait_for_item(pelko::testing::kDeadline);
    ASSERT_TRUE(item) << "the tray item never registered";
    client.emplace(*item);
  }
  // On the bus before SetUp starts the program.
  testing::FakeStatusNotifierWatcher watcher;
  std::optional<testing::TrayItemClient> client;
};

TEST_F(TrayOfPelko, MenuInOrderShowHideAndQuit) {
  EXPECT_EQ(client->property("Title"), "Pelko \xE2\x80\x94 Living Desktop Pet");
  std::vector<std::string> rows;
  for (const auto& row : client->menu())
    rows.push_back(row.separator ? "-" : row.label);
  EXPECT_EQ(rows,
            (std::vector<std::string>{"Show / Hide", "-", "Start 25m Pomodoro", "Stop Active Timer",
                                      "-", "Mode: Island", "Mode: Free Desktop", "-",
                                      "Toggle Quiet Mode", "Settings", "-", "Quit Pelko"}));

  ASSERT_TRUE(client->click("Show / Hide"));
  EXPECT_TRUE(wait_for_map_state(IsUnmapped)) << "hidden";
  ASSERT_TRUE(client->click("Show / Hide"));
  EXPECT_TRUE(wait_for_map_state(IsViewable)) << "shown again";
  EXPECT_TRUE(pelko->running());

  ASSERT_TRUE(client->click("Quit Pelko"));
  EXPECT_EQ(pelko->wait_for_exit(pelko::testing::kDeadline), 0);
}

}  // namespace
}  // namespace pelko
