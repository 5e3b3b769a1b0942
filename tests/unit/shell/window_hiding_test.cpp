// The user (the tray) and full screen (with the page's auto-hide on) each
// hide the window `main`; it shows only while neither does, and focus never
// brings it back.
#include "shell/window_hiding.hpp"

#include <gtest/gtest.h>

#include "fakes/fake_host.hpp"
#include "fakes/fake_window.hpp"
#include "shell/window_commands.hpp"

namespace pelko::shell {
namespace {

// The tests drive one WindowHiding through tray toggles, full-screen changes and the auto-hide
// setting, then compare the calls the fake window received and whether it ended visible. The app
// finds the window through the host, so SetUp must add it before a test acts. The host is declared
// before the app handle because members are built in that order and the handle is made from it.
class WindowHidingTest : public ::testing::Test {
 protected:
  void SetUp() override { host->add_window(window); }

  std::shared_ptr<testing::FakeHost> host = std::make_shared<testing::FakeHost>();
  framework::AppHandle app{host};
  std::shared_ptr<testing::FakeWindow> window = std::make_shared<testing::FakeWindow>();
};

TEST_F(WindowHidingTest, ShownOnlyWhileNeitherHides) {
  // Each step stands for one call; the paired steps make the same call with true or false.
  enum Step { User, FullScreen, NotFullScreen, AutoHideOn, AutoHideOff, Focus };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> calls;
    bool visible;
  };
  // Take "hidden by the user, full screen's end does not show it": User hides, FullScreen finds
  // the window hidden and calls nothing, and NotFullScreen leaves the user's reason standing, so
  // "hide" is the only call. In the case after it, the tray toggle made during full screen must
  // not count as a hide by the user, or the end of full screen could not show the window.
  const std::vector<Case> cases = {
      {"the tray hides and shows", {User, User}, {"hide", "show"}, true},
      {"full screen hides, and its end shows",
       {AutoHideOn, FullScreen, NotFullScreen},
       {"hide", "show"},
       true},
      {"full screen hides nothing until the page turns auto-hide on", {FullScreen}, {}, true},
      {"auto-hide turned on during full screen hides at once, off shows",
       {FullScreen, AutoHideOn, AutoHideOff},
       {"hide", "show"},
       true},
      {"hidden by the user, full screen's end does not show it",
       {AutoHideOn, User, FullScreen, NotFullScreen},
       {"hide"},
       false},
      {"hidden for full screen, the tray does not show it, its end does",
       {AutoHideOn, FullScreen, User, NotFullScreen},
       {"hide", "show"},
       true},
      {"hidden by the user during full screen, it stays hidden after",
       {AutoHideOn, FullScreen, NotFullScreen, User, FullScreen, NotFullScreen},
       {"hide", "show", "hide"},
       false},
      {"focus while hidden leaves it hidden",
       {AutoHideOn, FullScreen, Focus, User, Focus},
       {"hide"},
       false},
      {"focus while shown", {Focus}, {"focus"}, true},
  };
  for (const auto& c : cases) {
    // The window is shared by all cases, so its state and calls are reset, while the reasons to
    // hide live in a new WindowHiding.
    window->visible = true;
    window->clear_calls();
    WindowHiding hiding;
    for (const Step step : c.steps) {
      switch (step) {
        case User:
          hiding.toggle_by_user(app);
          break;
        case FullScreen:
        case NotFullScreen:
          hiding.fullscreen_changed(app, step == FullScreen);
          break;
        case AutoHideOn:
        case AutoHideOff:
          hiding.set_fullscreen_autohide(app, step == AutoHideOn);
          break;
        case Focus:
          focus_main_window(app, hiding, framework::FocusEnd::Release);
          break;
      }
    }
    // The whole list is compared, so a repeated "hide" on a hidden window fails as well.
    EXPECT_EQ(window->calls(), c.calls) << c.what;
    EXPECT_EQ(window->visible, c.visible) << c.what;
  }
}

TEST_F(WindowHidingTest, UnknownVisibilityOrNoWindowChangesNothing) {
  WindowHiding hiding;
  // When the window cannot say whether it is visible, a toggle has no direction: it calls nothing
  // and records no hide.
  window->fail_queries = true;
  hiding.toggle_by_user(app);
  EXPECT_TRUE(window->calls().empty());
  EXPECT_FALSE(hiding.hidden());

  // Without the window the rule is kept all the same.
  auto [bare, bare_host] = testing::make_fake_app();
  hiding.toggle_by_user(bare);
  hiding.set_fullscreen_autohide(bare, true);
  hiding.fullscreen_changed(bare, true);
  EXPECT_TRUE(hiding.hidden());
}

}  // namespace
}  // namespace pelko::shell
