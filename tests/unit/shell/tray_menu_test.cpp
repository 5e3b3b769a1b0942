// The tray menu's items and choices, and a program that starts without a tray.
#include "tray/tray_menu.hpp"

#include <gtest/gtest.h>

#include "fakes/fake_desktop.hpp"
#include "fakes/fake_host.hpp"
#include "fakes/fake_window.hpp"
#include "shell/program.hpp"
#include "support/child_process.hpp"

namespace pelko::tray {
namespace {

// Checks the tray menu as data and through its event handler: the rows in order, what each id sets
// off, and that the program starts when the tray cannot be made. A chosen id either emits one
// event, exits the program or calls the toggle callback given to the menu; an unknown id does
// nothing. Each test makes its own fake app, whose host records events, the exit code and the
// tray.
TEST(TrayMenu, ItemsAndSeparatorsInOrder) {
  auto [app, host] = testing::make_fake_app();
  const auto menu = tray_menu(app, {});
  EXPECT_EQ(menu.tooltip, "Pelko \xE2\x80\x94 Living Desktop Pet");
  std::vector<std::string> rows;
  for (const auto& entry : menu.items)
    rows.push_back(entry.id ? *entry.id + "=" + entry.text : "-");
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "toggle_show=Show / Hide", "-", "pomodoro_25=Start 25m Pomodoro",
                      "stop_timer=Stop Active Timer", "-", "mode_island=Mode: Island",
                      "mode_free=Mode: Free Desktop", "-", "quiet_mode=Toggle Quiet Mode",
                      "settings=Settings", "-", "quit=Quit Pelko"}));
}

TEST(TrayMenu, EachIdEmitsItsEventOrNothing) {
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"settings", "open-settings", "null"},
      {"mode_free", "request-mode", R"("free")"},
      {"mode_island", "request-mode", R"("island")"},
      {"pomodoro_25", "tray-action", R"("start-pomodoro")"},
      {"stop_timer", "tray-action", R"("stop-timer")"},
      {"quiet_mode", "tray-action", R"("toggle-quiet")"},
  };
  // A fresh app for each id keeps the count at one event. Payloads are compared as JSON text,
  // which is why the expected strings carry their own quotes.
  for (const auto& [id, event, payload] : cases) {
    auto [app, host] = testing::make_fake_app();
    tray_menu(app, {}).on_menu_event(id);
    auto events = host->events();
    ASSERT_EQ(events.size(), 1u) << id;
    EXPECT_EQ(events[0].name, event) << id;
    EXPECT_EQ(events[0].payload.dump(), payload) << id;
    EXPECT_FALSE(host->exit_code());
  }
  // Near misses: wrong case, a trailing space, an empty id and an event name used as an id. The
  // callback fails the test if one of them is taken for the toggle.
  for (const char* id : {"Settings", "quit ", "", "open-settings", "show"}) {
    auto [app, host] = testing::make_fake_app();
    on_tray_menu_event(app, id, [](const framework::AppHandle&) { FAIL(); });
    EXPECT_TRUE(host->events().empty()) << id;
    EXPECT_FALSE(host->exit_code()) << id;
  }
}

TEST(TrayMenu, QuitExitsWithZeroAndEmitsNothing) {
  auto [app, host] = testing::make_fake_app();
  // No callback is given, since quitting must not depend on the toggle.
  on_tray_menu_event(app, "quit", {});
  EXPECT_EQ(host->exit_code(), 0);
  EXPECT_TRUE(host->events().empty());
}

// What the toggle does to the window is the program's (window_hiding_test.cpp).
TEST(TrayMenu, ShowHideAsksTheProgramAndEmitsNothing) {
  auto [app, host] = testing::make_fake_app();
  int asked = 0;
  tray_menu(app, [&](const framework::AppHandle&) { ++asked; }).on_menu_event("toggle_show");
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(host->events().empty());
}

TEST(TrayMenu, SetUpGoesOnWithoutATray) {
  auto [app, host] = testing::make_fake_app();
  auto window = std::make_shared<testing::FakeWindow>();
  window->primary = framework::Monitor{"a", {0, 0}, {1280, 720}, 1.0};
  // The window starts hidden and the tray is set to fail before the program starts, so the final
  // "show" call proves that the start went on past the failure.
  window->visible = false;
  host->add_window(window);
  host->fail_tray("no tray host");
  testing::TempDir data;
  host->local_data_dir_ = data.path();

  auto program = shell::Program::start(app, std::make_shared<testing::FakeDesktop>());
  EXPECT_TRUE(program);
  EXPECT_FALSE(host->tray());
  EXPECT_EQ(window->calls().back(), "show");
}

}  // namespace
}  // namespace pelko::tray
