#include "shell/window_events.hpp"

#include <gtest/gtest.h>

#include "fakes/fake_host.hpp"
#include "fakes/fake_window.hpp"

namespace pelko::shell {
namespace {

using namespace framework;

TEST(WindowEvents, FileDragsBecomePageEventsWithPathsInOrder) {
  auto [app, host] = testing::make_fake_app();
  testing::FakeWindow main;
  const std::vector<std::string> paths = {"/home/u/b.txt", "/home/u/a folder",
                                          "/home/u/\xF0\x9F\x90\xB1.png", "/home/u/b.txt"};
  on_main_window_event(app, main, DragEntered{paths});
  on_main_window_event(app, main, DragMoved{});
  on_main_window_event(app, main, FilesDropped{paths});
  on_main_window_event(app, main, DragLeft{});

  auto events = host->events();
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
  for (const WindowEvent& event : {WindowEvent(CloseRequested{}), WindowEvent(Destroyed{})}) {
    auto [app, host] = testing::make_fake_app();
    testing::FakeWindow main;
    on_main_window_event(app, main, event);
    // Asked for at once: the framework queues the exit behind the event.
    EXPECT_EQ(host->exit_code(), 0);
    EXPECT_TRUE(host->events().empty());
  }
}

TEST(WindowEvents, OtherWindowsAreIgnored) {
  auto [app, host] = testing::make_fake_app();
  testing::FakeWindow other("settings");
  for (const WindowEvent& event :
       {WindowEvent(CloseRequested{}), WindowEvent(Destroyed{}), WindowEvent(DragEntered{{"/a"}}),
        WindowEvent(FilesDropped{{"/a"}}), WindowEvent(DragLeft{})}) {
    on_main_window_event(app, other, event);
  }
  EXPECT_TRUE(host->events().empty());
  EXPECT_FALSE(host->exit_code());
}

}  // namespace
}  // namespace pelko::shell
