// The real program's ways out and its tray icon, as the desktop sees them,
// also when the desktop's tray comes after the program.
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

constexpr const char* kTooltip = "Pelko \xE2\x80\x94 Living Desktop Pet";
const std::vector<std::string> kMenuRows = {
    "Show / Hide",        "-", "Start 25m Pomodoro", "Stop Active Timer", "-", "Mode: Island",
    "Mode: Free Desktop", "-", "Toggle Quiet Mode",  "Settings",          "-", "Quit Pelko"};

std::vector<std::string> menu_rows(testing::TrayItemClient& client) {
  std::vector<std::string> rows;
  for (const auto& row : client.menu())
    rows.push_back(row.separator ? "-" : row.label);
  return rows;
}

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
  EXPECT_EQ(client->property("Title"), kTooltip);
  EXPECT_EQ(menu_rows(*client), kMenuRows);

  ASSERT_TRUE(client->click("Show / Hide"));
  EXPECT_TRUE(wait_for_map_state(IsUnmapped)) << "hidden";
  ASSERT_TRUE(client->click("Show / Hide"));
  EXPECT_TRUE(wait_for_map_state(IsViewable)) << "shown again";
  EXPECT_TRUE(pelko->running());

  ASSERT_TRUE(client->click("Quit Pelko"));
  EXPECT_EQ(pelko->wait_for_exit(pelko::testing::kDeadline), 0);
}

// The desktop's tray comes after the program, as a panel that starts later
// at log-in does. Set-up builds the tray before the window shows, and the
// indicator makes its XEmbed icon once it has found no watcher: from then on
// whatever comes is later.
class TrayAfterPelko : public RunningPelko {
 protected:
  void SetUp() override {
    RunningPelko::SetUp();
    if (HasFatalFailure()) return;
    icon = x.wait_for_any_window(kTooltip, pelko::testing::kDeadline);
    ASSERT_TRUE(icon) << "the tray never made its XEmbed icon";
  }

  // Shown in another program's window: the tray's, which took it in.
  bool docked() {
    const ::Window holder = x.top_level(*icon);
    return x.attributes(*icon).map_state == IsViewable && holder != *icon &&
           x.cardinals(holder, "_NET_WM_PID") != std::vector<long>{pelko->pid()};
  }

  std::optional<::Window> icon;
};

TEST_F(TrayAfterPelko, ItemRegistersWithAWatcherThatComesLaterAndAgainAfterItRestarts) {
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE("watcher start " + std::to_string(start));
    // A new process each time: the watcher's name gets a new owner.
    testing::IndicatorService desktop(data.path() / "indicator-service");
    const auto item = desktop.wait_for_item(pelko::testing::kDeadline);
    ASSERT_TRUE(item) << "the item never registered";
    testing::TrayItemClient client(*item);
    EXPECT_EQ(client.property("Title"), kTooltip);
    EXPECT_EQ(menu_rows(client), kMenuRows);
    const std::string menu_path = client.property("Menu");
    EXPECT_TRUE(testing::wait_until([&] {
      const auto hosted = desktop.hosted_items();
      return hosted.size() == 1 && hosted[0].bus_name == item->bus_name &&
             hosted[0].menu_path == menu_path && hosted[0].title == kTooltip;
    })) << "the desktop's host does not show the item";
  }
}

TEST_F(TrayAfterPelko, IconDocksInAnXEmbedTrayThatComesLater) {
  // Some window managers bring a tray of their own; on the others one
  // starts now, with no item watcher on the bus.
  std::optional<ChildProcess> tray;
  if (x.selection_owner("_NET_SYSTEM_TRAY_S0") == None)
    tray.emplace(std::vector<std::string>{"/usr/bin/trayer"});
  EXPECT_TRUE(testing::wait_until([&] { return docked(); })) << "the icon is not in the tray";
}

}  // namespace
}  // namespace pelko
