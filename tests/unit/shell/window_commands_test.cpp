// The screen and window commands over a fake desktop and window.
#include "shell/window_commands.hpp"

#include <gtest/gtest.h>

#include "fakes/fake_desktop.hpp"
#include "fakes/fake_host.hpp"
#include "fakes/fake_window.hpp"

namespace pelko::shell {
namespace {

// Runs the screen and window commands against a fake desktop, which supplies the pointer and work
// area, and a fake window, which supplies monitors, position and scale and records the calls made
// on it. SetUp hands the window to the host, and both share it, so a test can change its fields
// between calls and the next command sees the new values. The two monitors stand side by side with
// different sizes and scales, which shows in a result which one it came from.
class WindowCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { host->add_window(window); }

  std::shared_ptr<testing::FakeHost> host = std::make_shared<testing::FakeHost>();
  framework::AppHandle app{host};
  std::shared_ptr<testing::FakeWindow> window = std::make_shared<testing::FakeWindow>();
  testing::FakeDesktop desktop;
  MonitorChoice choice;
  framework::Monitor left{"left", {0, 0}, {1920, 1080}, 1.0};
  framework::Monitor right{"right", {1920, 0}, {2560, 1440}, 1.5};
};

TEST_F(WindowCommandsTest, WorkAreaOfTheCursorsMonitorWithTheWindowsScale) {
  // The pointer is on the right monitor and the window on the left one, so the area must come from
  // the first and the scale, 1.0, from the second.
  desktop.pointer_state = {{2500, 300, false}};
  desktop.work_area = platform::x11::Rect{1920, 0, 2560, 1400};
  window->current = left;
  auto area = get_work_area(app, desktop);
  ASSERT_TRUE(area);
  EXPECT_EQ(Json(*area).dump(),
            R"({"x":1920,"y":0,"width":2560,"height":1400,"scale_factor":1.0})");
  EXPECT_EQ(desktop.asked_x, 2500);

  // When asking for the current monitor fails, the scale comes from the primary one, here 1.5;
  // with no primary either it is 1.0.
  window->current_monitor_error = "no current";
  window->primary = right;
  EXPECT_EQ(get_work_area(app, desktop)->scale_factor, 1.5);
  window->primary.reset();
  EXPECT_EQ(get_work_area(app, desktop)->scale_factor, 1.0);

  desktop.pointer_state.reset();  // an unreadable cursor counts as (0, 0)
  get_work_area(app, desktop);
  EXPECT_EQ(desktop.asked_x, 0);
}

TEST_F(WindowCommandsTest, WorkAreaFallsBackToWholeMonitors) {
  // The desktop has no work area set here, so the whole monitor is used: height 1440, not the 1400
  // of a work area.
  window->current = right;
  auto area = get_work_area(app, desktop);
  ASSERT_TRUE(area);
  EXPECT_EQ(area->x, 1920);
  EXPECT_EQ(area->height, 1440u);

  window->current.reset();  // none, not an error: no fallback to the primary
  window->primary = left;
  EXPECT_EQ(get_work_area(app, desktop).error(), "Could not retrieve work area");

  window->current_monitor_error = "failed";
  EXPECT_EQ(get_work_area(app, desktop)->width, 1920u);
  window->primary.reset();
  EXPECT_EQ(get_work_area(app, desktop).error(), "Could not retrieve work area");
}

TEST_F(WindowCommandsTest, MonitorListMarksPrimaryByPosition) {
  // It has no name and another size but starts at (0, 0) like the primary, so it is marked primary
  // as well: only the position is compared.
  framework::Monitor mirrored{std::nullopt, {0, 0}, {1280, 720}, 1.0};
  window->monitors = {left, right, mirrored};
  window->primary = left;
  const Json list = get_available_monitors(app);
  EXPECT_EQ(
      list.dump(),
      R"([{"name":"left","x":0,"y":0,"width":1920,"height":1080,"scale_factor":1.0,"is_primary":true},)"
      R"({"name":"right","x":1920,"y":0,"width":2560,"height":1440,"scale_factor":1.5,"is_primary":false},)"
      R"({"name":null,"x":0,"y":0,"width":1280,"height":720,"scale_factor":1.0,"is_primary":true}])");
  // Without a known primary, no monitor is marked, but the list itself is still given.
  window->primary_monitor_error = "failed";
  for (const auto& monitor : get_available_monitors(app))
    EXPECT_FALSE(monitor.is_primary);
  window->monitors_error = "failed";
  EXPECT_TRUE(get_available_monitors(app).empty());
}

TEST_F(WindowCommandsTest, MoveToMonitorCoversTheWholeMonitorAndKeepsToIt) {
  window->monitors = {left, right};
  // The index counts from zero in the order of the window's monitor list, so 1 is the right
  // monitor.
  ASSERT_TRUE(move_to_monitor(app, 1, choice));
  EXPECT_EQ(window->calls(), (std::vector<std::string>{"position 1920,0", "size 2560x1440"}));
  EXPECT_EQ(choice.chosen(), "right");
  window->clear_calls();
  // With two monitors, 2 is the first index past the end. The refusal comes before the window is
  // touched, and the earlier choice stays.
  EXPECT_EQ(move_to_monitor(app, 2, choice).error(), "Invalid monitor index");
  EXPECT_TRUE(window->calls().empty());
  EXPECT_EQ(choice.chosen(), "right");
  window->monitors_error = "monitors unavailable";
  EXPECT_EQ(move_to_monitor(app, 0, choice).error(), "monitors unavailable");
}

TEST_F(WindowCommandsTest, CursorInLogicalPixelsOfTheWindow) {
  window->position = {100, 50};
  window->scale = 1.5;
  desktop.pointer_state = {{400, 20, false}};
  auto cursor = get_cursor_pos(app, desktop);
  ASSERT_TRUE(cursor);
  // The window's position is taken off before dividing by its scale: (400 - 100) / 1.5 = 200 and
  // (20 - 50) / 1.5 = -20. A cursor above or left of the window therefore gives negative values.
  EXPECT_EQ((*cursor)[0], 200);
  EXPECT_EQ((*cursor)[1], -20);
  window->fail_queries = true;  // then screen pixels, unchanged
  EXPECT_EQ((*get_cursor_pos(app, desktop))[0], 400);
  desktop.pointer_state.reset();
  EXPECT_EQ(get_cursor_pos(app, desktop).error(), "Unable to read cursor position");
}

TEST_F(WindowCommandsTest, TheWindowTakesTheKeyboardAndGivesItBack) {
  focus_main_window(app, WindowHiding(), framework::FocusEnd::Release);
  release_main_window_focus(app);
  EXPECT_EQ(window->calls(), (std::vector<std::string>{"focus", "release focus"}));
}

// Without a main window, moving is an error, the monitor list is empty and the cursor comes back
// in screen pixels, so y stays 8.
TEST(WindowCommandsWithoutWindow, EachCommandHasItsAnswer) {
  auto [app, host] = testing::make_fake_app();
  testing::FakeDesktop desktop;
  EXPECT_EQ(get_work_area(app, desktop).error(), "Could not retrieve work area");
  EXPECT_TRUE(get_available_monitors(app).empty());
  MonitorChoice choice;
  EXPECT_EQ(move_to_monitor(app, 0, choice).error(), "Main window not found");
  desktop.pointer_state = {{7, 8, false}};
  EXPECT_EQ((*get_cursor_pos(app, desktop))[1], 8);
  // nothing to focus, nothing to fail
  focus_main_window(app, WindowHiding(), framework::FocusEnd::ReleaseOrEscape);
  release_main_window_focus(app);
}

}  // namespace
}  // namespace pelko::shell
