// File drags turned into window events.
#include "framework/file_drag.hpp"

#include <glib.h>
#include <gtest/gtest.h>

namespace pelko::framework {
namespace {

// Checks how a dropped URI list becomes local paths, and how a drag's enter, leave and drop calls
// become window events. The list tests compare whole path vectors, so order and repeats count. The
// Tracker fixture stores what FileDragTracker emits in `events`, and `names` flattens that into
// short strings to compare.
TEST(UriList, LocalFilePathsInOrder) {
  // Asked for at run time, so the URI naming this machine's own host matches wherever the test
  // runs.
  const std::string host = std::string("file://") + g_get_host_name();
  const std::string list =
      "# a comment line\r\n"
      "file:///home/u/b.txt\r\n"
      "file:///home/u/a%20folder\r\n"
      "https://example.com/page.html\r\n"
      "file:///home/u/%F0%9F%90%B1.png\r\n"
      "file://localhost/home/u/local.txt\r\n" +
      host + "/home/u/mine.txt\r\n" +
      "file://other-machine/home/u/remote.txt\r\n"
      "file:///home/u/b.txt\r\n"
      "file:///home/u/latin1-%E9.txt\r\n"
      "file:///home/u/nl%0Aname\n";
  // The https entry and the other machine's file are left out, while b.txt stays twice. The lone
  // byte %E9 is not valid UTF-8 and becomes U+FFFD (EF BF BD). An encoded %0A stays inside its
  // path, and a bare \n ends a line as well as \r\n does.
  EXPECT_EQ(
      paths_from_uri_list(list),
      (std::vector<std::string>{"/home/u/b.txt", "/home/u/a folder", "/home/u/\xF0\x9F\x90\xB1.png",
                                "/home/u/local.txt", "/home/u/mine.txt", "/home/u/b.txt",
                                "/home/u/latin1-\xEF\xBF\xBD.txt", "/home/u/nl\nname"}));
  EXPECT_TRUE(paths_from_uri_list("https://example.com/\r\n").empty());
  EXPECT_TRUE(paths_from_uri_list("").empty());
}

class Tracker : public ::testing::Test {
 protected:
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& event : events) {
      // Shows only the first path, and front() needs a non-empty list, so an enter or drop event
      // without paths must not get here.
      out.push_back(std::visit(
          [](const auto& e) -> std::string {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, DragEntered>) return "enter " + e.paths.front();
            if constexpr (std::is_same_v<E, FilesDropped>) return "drop " + e.paths.front();
            if constexpr (std::is_same_v<E, DragLeft>) return "leave";
            return "other";
          },
          event));
    }
    return out;
  }
  std::vector<WindowEvent> events;
  FileDragTracker tracker{[this](const WindowEvent& event) { events.push_back(event); }};
};

TEST_F(Tracker, EnterThenDropHasNoLeave) {
  EXPECT_TRUE(tracker.enter({"/a", "/b"}));
  tracker.drop({"/a", "/b"});
  // The drop has already ended the drag, so this leave must add no event.
  tracker.leave();
  EXPECT_EQ(names(), (std::vector<std::string>{"enter /a", "drop /a"}));
}

TEST_F(Tracker, EnterThenLeave) {
  tracker.enter({"/a"});
  tracker.leave();
  // A second leave has no open drag to end and stays silent.
  tracker.leave();
  EXPECT_EQ(names(), (std::vector<std::string>{"enter /a", "leave"}));
}

TEST_F(Tracker, ADragWithoutPathsIsSilent) {
  EXPECT_FALSE(tracker.enter({}));
  tracker.leave();
  tracker.drop({});
  EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace pelko::framework
