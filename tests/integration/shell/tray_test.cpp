// The tray icon as a tray host sees it: registered with a StatusNotifierWatcher
// on the sandbox's session bus (also one that comes later or refuses it at
// first, or not at all for a while), its menu read and clicked over dbusmenu.
#include "framework/gtk/tray_icon.hpp"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <iostream>
#include <vector>

#include "core/panic.hpp"
#include "fakes/fake_host.hpp"
#include "shell/app_icon.hpp"
#include "support/child_process.hpp"
#include "support/status_notifier_host.hpp"
#include "support/wait_until.hpp"
#include "tray/tray_menu.hpp"

namespace pelko::tray {
namespace {

using namespace std::chrono_literals;
using testing::TrayItemClient;

// Runs a blocking call of the host's side while this thread serves the
// item's main loop.
template <class F>
auto while_serving(F&& call) {
  auto result = std::async(std::launch::async, std::forward<F>(call));
  EXPECT_TRUE(testing::run_main_loop_until(
      [&] { return result.wait_for(0s) == std::future_status::ready; }, pelko::testing::kDeadline));
  return result.get();
}

class TrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs the desktop sandbox";
    mark_main_thread();
    const auto png = shell::app_icon_png();
    std::ofstream(icon_dir.path() / "pelko-tray.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    auto icon = framework::gtk::TrayIcon::create("pelko-tray-test", tray_menu(app, {}),
                                                 icon_dir.path() / "pelko-tray.png");
    ASSERT_TRUE(icon) << icon.error();
    tray = std::move(*icon);
    auto item = while_serving([this] { return watcher.wait_for_item(pelko::testing::kDeadline); });
    ASSERT_TRUE(item) << "the item never registered with the watcher";
    client.emplace(*item);
  }

  testing::FakeStatusNotifierWatcher watcher;
  testing::TempDir icon_dir;
  std::shared_ptr<testing::FakeHost> host = std::make_shared<testing::FakeHost>();
  framework::AppHandle app{host};
  std::unique_ptr<framework::gtk::TrayIcon> tray;
  std::optional<TrayItemClient> client;
};

TEST_F(TrayTest, ItemShowsTitleIconAndTheMenuInOrder) {
  EXPECT_EQ(while_serving([this] { return client->property("Title"); }),
            "Pelko \xE2\x80\x94 Living Desktop Pet");
  const std::string theme_path =
      while_serving([this] { return client->property("IconThemePath"); });
  const std::string icon_name = while_serving([this] { return client->property("IconName"); });
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(theme_path) / (icon_name + ".png")))
      << theme_path << " " << icon_name;

  std::vector<std::string> rows;
  for (const auto& row : while_serving([this] { return client->menu(); }))
    rows.push_back(row.separator ? "-" : row.label);
  EXPECT_EQ(rows,
            (std::vector<std::string>{"Show / Hide", "-", "Start 25m Pomodoro", "Stop Active Timer",
                                      "-", "Mode: Island", "Mode: Free Desktop", "-",
                                      "Toggle Quiet Mode", "Settings", "-", "Quit Pelko"}));
}

TEST_F(TrayTest, ChoicesReachThePageAsEvents) {
  ASSERT_TRUE(while_serving([this] { return client->click("Settings"); }));
  ASSERT_TRUE(testing::run_main_loop_until([&] { return !host->events().empty(); }, 5s));
  ASSERT_TRUE(while_serving([this] { return client->click("Mode: Free Desktop"); }));
  ASSERT_TRUE(testing::run_main_loop_until([&] { return host->events().size() == 2; }, 5s));

  const auto events = host->events();
  EXPECT_EQ(events[0].name, "open-settings");
  EXPECT_TRUE(events[0].payload.is_null());
  EXPECT_EQ(events[1].name, "request-mode");
  EXPECT_EQ(events[1].payload, "free");
}

// A tray built before any watcher, as at the start of a desktop session, and
// watchers that come and go. "Back within a second" is the figure users see:
// measured from the watcher's side, so a slow test thread adds nothing to it.
class TrayWatchers : public ::testing::Test {
 protected:
  using Watcher = testing::FakeStatusNotifierWatcher;

  void SetUp() override {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs the desktop sandbox";
    mark_main_thread();
    const std::string id = std::string("pelko-tray-") +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    auto icon = framework::gtk::TrayIcon::create(id, tray_menu(app, {}), {});
    ASSERT_TRUE(icon) << icon.error();
    tray = std::move(*icon);
  }

  // Serves the item until the watcher has it; how long after `since` it came.
  std::chrono::milliseconds registered_after(Watcher& watcher, Watcher::Clock::time_point since) {
    const auto item =
        while_serving([&] { return watcher.wait_for_item(pelko::testing::kDeadline); });
    if (!item) {
      ADD_FAILURE() << "the item never registered";
      return pelko::testing::kDeadline;
    }
    TrayItemClient client(*item);
    EXPECT_EQ(while_serving([&] { return client.property("Title"); }), kTrayTooltip);
    return std::chrono::duration_cast<std::chrono::milliseconds>(watcher.first_item_at() - since);
  }

  std::shared_ptr<testing::FakeHost> host = std::make_shared<testing::FakeHost>();
  framework::AppHandle app{host};
  std::unique_ptr<framework::gtk::TrayIcon> tray;
};

// Every other watcher refuses the first registration, as one that has taken
// its name before it can take items does.
TEST_F(TrayWatchers, ItemIsBackWithinASecondOfEachOfTwentyWatcherStarts) {
  std::vector<long> figures;
  for (int start = 1; start <= 20; ++start) {
    SCOPED_TRACE("watcher start " + std::to_string(start));
    Watcher watcher(start % 2);
    const auto after = registered_after(watcher, watcher.took_name_at());
    EXPECT_EQ(watcher.refused(), start % 2);
    EXPECT_LT(after, 1s) << "the item registered " << after.count()
                         << " ms after the watcher took its name";
    figures.push_back(after.count());
  }
  std::sort(figures.begin(), figures.end());
  std::cout << "item back after watcher start (ms):";
  for (const long figure : figures)
    std::cout << " " << figure;
  std::cout << "\n";
}

// Watchers not ready for a few seconds after taking their name: refusing
// every registration, or not answering at all.
TEST_F(TrayWatchers, ItemIsBackWithinASecondOfAWatcherBecomingReady) {
  for (const auto unready : {Watcher::Unready::Refusing, Watcher::Unready::Silent}) {
    const bool refusing = unready == Watcher::Unready::Refusing;
    SCOPED_TRACE(refusing ? "refusing watcher" : "silent watcher");
    Watcher watcher(unready, 3500ms);
    const auto after = registered_after(watcher, watcher.ready_at());
    EXPECT_GE(after.count(), 0) << "the item registered before the watcher was ready";
    EXPECT_LT(after, 1s) << "the item registered " << after.count()
                         << " ms after the watcher was ready";
    if (refusing) {
      EXPECT_GT(watcher.refused(), 0);
    }
    std::cout << (refusing ? "refusing" : "silent") << " watcher: item back " << after.count()
              << " ms after it was ready\n";
  }
}

}  // namespace
}  // namespace pelko::tray
