// The user (the tray) and full screen (the page) each hide the window
// `main`; it shows only while neither does, and focus never brings it back.
#include "shell/window_hiding.hpp"

#include <gtest/gtest.h>

#include "fakes/fake_host.hpp"
#include "fakes/fake_window.hpp"
#include "shell/window_commands.hpp"

namespace pelko::shell {
namespace {

class WindowHidingTest : public ::testing::Test {
 protected:
  void SetUp() override { host->add_window(window); }

  std::shared_ptr<testing::FakeHost> host = std::make_shared<testing::FakeHost>();
  framework::AppHandle app{host};
  std::shared_ptr<testing::FakeWindow> window = std::make_shared<testing::FakeWindow>();
  WindowHiding hiding;
};

TEST_F(WindowHidingTest, ShownOnlyWhileNeitherHides) {
  enum Step { User, FullScreen, NotFullScreen, Focus };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> calls;
    bool visible;
  };
  const std::vector<Case> cases = {
      {"the tray hides and shows", {User, User}, {"hide", "show"}, true},
      {"full screen hides, and its end shows", {FullScreen, NotFullScreen}, {"hide", "show"}, true},
      {"full screen said twice changes nothing more",
       {FullScreen, FullScreen, NotFullScreen, NotFullScreen},
       {"hide", "show"},
       true},
      {"hidden by the user, full screen's end does not show it",
       {User, FullScreen, NotFullScreen},
       {"hide"},
       false},
      {"hidden for full screen, the tray does not show it, its end does",
       {FullScreen, User, NotFullScreen},
       {"hide", "show"},
       true},
      {"hidden by the user during full screen, it stays hidden after",
       {FullScreen, NotFullScreen, User, FullScreen, NotFullScreen},
       {"hide", "show", "hide"},
       false},
      {"focus while hidden leaves it hidden", {FullScreen, Focus, User, Focus}, {"hide"}, false},
      {"focus while shown", {Focus}, {"focus"}, true},
  };
  for (const auto& c : cases) {
    window->visible = true;
    window->clear_calls();
    hiding = WindowHiding();
    for (const Step step : c.steps) {
      switch (step) {
        case User:
          hiding.toggle_by_user(app);
          break;
        case FullScreen:
        case NotFullScreen:
          ASSERT_TRUE(hiding.hide_for_fullscreen(app, step == FullScreen)) << c.what;
          break;
        case Focus:
          focus_main_window(app, hiding);
          break;
      }
    }
    EXPECT_EQ(window->calls(), c.calls) << c.what;
    EXPECT_EQ(window->visible, c.visible) << c.what;
  }
}

TEST_F(WindowHidingTest, UnknownVisibilityOrNoWindowChangesNothing) {
  window->fail_queries = true;
  hiding.toggle_by_user(app);
  EXPECT_TRUE(window->calls().empty());
  EXPECT_FALSE(hiding.hidden());

  auto [bare, bare_host] = testing::make_fake_app();
  hiding.toggle_by_user(bare);
  EXPECT_EQ(hiding.hide_for_fullscreen(bare, true).error(), "Main window not found");
  EXPECT_FALSE(hiding.hidden());
}

}  // namespace
}  // namespace pelko::shell
