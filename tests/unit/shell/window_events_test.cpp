// What the program does with the window `main`'s events.
#include "shell/window_events.hpp"

#include <gtest/gtest.h>

#include "fakes/fake_host.hpp"
#include "fakes/fake_window.hpp"

namespace pelko::shell {
namespace {

using namespace framework;

// These tests feed window events to on_main_window_event and read back what it left behind: page
// events and an exit code on the fake host, and position and size calls on the fake window. Tests
// build their own app and window, so the recorded lists start empty. The rule that picks the
// monitor to cover is also tested alone, through monitor_to_cover. This default choice serves the
// tests in which no particular monitor matters.
const MonitorChoice monitor;

TEST(WindowEvents, FileDragsBecomePageEventsWithPathsInOrder) {
  auto [app, host] = testing::make_fake_app();
  testing::FakeWindow main;
  // The list is unsorted, names b.txt twice, and holds a space and a four-byte UTF-8 character.
  // Sorting, dropping duplicates or re-encoding would each make the payload differ.
  const std::vector<std::string> paths = {"/home/u/b.txt", "/home/u/a folder",
                                          "/home/u/\xF0\x9F\x90\xB1.png", "/home/u/b.txt"};
  on_main_window_event(app, main, DragEntered{paths}, monitor);
  on_main_window_event(app, main, DragMoved{}, monitor);
  on_main_window_event(app, main, FilesDropped{paths}, monitor);
  on_main_window_event(app, main, DragLeft{}, monitor);

  auto events = host->events();
  // Four events went in and three came out: DragMoved reaches the page as nothing. The check is an
  // ASSERT because the lines below index into the list.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].name, "notch-drag-enter");
  EXPECT_EQ(events[0].payload, Json(paths));
  EXPECT_EQ(events[1].name, "notch-files-dropped");
  EXPECT_EQ(events[1].payload, Json(paths));
  EXPECT_EQ(events[2].name, "notch-drag-leave");
  EXPECT_TRUE(events[2].payload.is_null());
  EXPECT_FALSE(host->exit_code());
}

TEST(WindowEvents, ClosingMainEndsTheProcessWithZero) {
  // Each event gets a fresh app, so the second cannot pass on the exit code that the first one
  // left.
  for (const WindowEvent& event : {WindowEvent(CloseRequested{}), WindowEvent(Destroyed{})}) {
    auto [app, host] = testing::make_fake_app();
    testing::FakeWindow main;
    on_main_window_event(app, main, event, monitor);
    // Asked for at once: the framework queues the exit behind the event.
    EXPECT_EQ(host->exit_code(), 0);
    EXPECT_TRUE(host->events().empty());
  }
}

TEST(WindowEvents, AfterAScreenChangeTheWindowCoversItsMonitorAgainAndThePageHears) {
  auto [app, host] = testing::make_fake_app();
  testing::FakeWindow main;
  const Monitor left{"left", {0, 0}, {1366, 768}, 1.0};
  const Monitor right{"right", {1366, 0}, {1920, 1080}, 1.0};
  main.monitors = {left, right};
  main.primary = right;
  // With no monitor chosen the primary decides, here the second in the list. Covering the first
  // would give position 0,0 and size 1366x768 instead.
  MonitorChoice choice;
  on_main_window_event(app, main, ScreenChanged{}, choice);
  EXPECT_EQ(main.calls(), (std::vector<std::string>{"position 1366,0", "size 1920x1080"}));
  ASSERT_EQ(host->events().size(), 1u);
  EXPECT_EQ(host->events()[0].name, "screen-changed");

  // Without monitors to go by the window stays, and the page still hears.
  main.clear_calls();
  main.monitors_error = "no monitors";
  on_main_window_event(app, main, ScreenChanged{}, choice);
  EXPECT_TRUE(main.calls().empty());
  EXPECT_EQ(host->events().size(), 2u);
}

TEST(ScreenFollow, TheChosenMonitorWhileThereElseThePrimary) {
  const Monitor left{"left", {0, 0}, {1366, 768}, 1.0};
  const Monitor right{"right", {1366, 0}, {1920, 1080}, 1.0};
  // A monitor without a name can never match a chosen one.
  const Monitor unnamed{std::nullopt, {0, 768}, {800, 600}, 1.0};
  const std::vector<Monitor> monitors{left, right, unnamed};
  const struct {
    std::optional<Monitor> primary;
    std::optional<std::string> chosen;
    std::optional<std::string> covered;  // by name; "-" for none
  } cases[] = {
      {right, std::nullopt, "right"},    {right, "left", "left"},
      {right, "gone", "right"},  // the chosen monitor was unplugged
      {std::nullopt, "left", "left"},    {std::nullopt, "gone", "-"},
      {std::nullopt, std::nullopt, "-"},
  };
  for (const auto& c : cases) {
    const auto covered = monitor_to_cover(monitors, c.primary, c.chosen);
    // A covered monitor without a name reads as "?", so picking the unnamed one by mistake is told
    // apart from picking none, which reads as "-".
    EXPECT_EQ(covered ? covered->name.value_or("?") : "-", c.covered) << c.chosen.value_or("none");
  }
}

TEST(WindowEvents, OtherWindowsAreIgnored) {
  auto [app, host] = testing::make_fake_app();
  // The label is what sets this window apart; the default FakeWindow of the other tests counts as
  // main.
  testing::FakeWindow other("settings");
  for (const WindowEvent& event :
       {WindowEvent(CloseRequested{}), WindowEvent(Destroyed{}), WindowEvent(DragEntered{{"/a"}}),
        WindowEvent(FilesDropped{{"/a"}}), WindowEvent(DragLeft{}), WindowEvent(ScreenChanged{})}) {
    on_main_window_event(app, other, event, monitor);
  }
  EXPECT_TRUE(host->events().empty());
  EXPECT_FALSE(host->exit_code());
}

}  // namespace
}  // namespace pelko::shell
