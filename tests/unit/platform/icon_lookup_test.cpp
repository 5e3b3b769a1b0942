// Desktop-file IDs and icon files in the icon folders.
#include "platform/xdg/icon_lookup.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/xdg/desktop_file_id.hpp"
#include "support/child_process.hpp"

namespace pelko::platform::xdg {
namespace {

namespace fs = std::filesystem;

// Makes the parent folders first, as ofstream does not create them. The temporary stream closes at
// the end of the statement, so the file is there for the lookup.
void touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "x";
}

// An ID may hold dots but not two in a row, so a..b fails even without a slash. A trailing line
// break fails too.
TEST(DesktopFileId, OnlyPlainIdsAreValid) {
  for (const char* id : {"org.example.Chat", "firefox", "my-app_2", "a.b-c_d"})
    EXPECT_TRUE(is_valid_desktop_file_id(id)) << id;
  for (const char* id : {"", "../evil", "a/b", "a..b", "..", "/usr/bin/x", "sp ace", "ümlaut",
                         "semi;colon", "app.desktop\n"})
    EXPECT_FALSE(is_valid_desktop_file_id(id)) << id;
}

// The lookup below asks for size 16. The icon chat exists in 8, 32, 48 and scalable, and 32 wins
// as the nearest size above. The icon tiny has only 8, so the smaller one is taken, and vector
// falls through to the scalable folder.
TEST(IconLookup, NearestSizeAboveThenLargerThenSmallerThenScalableThenPlainFolders) {
  testing::TempDir root;
  const fs::path first = root.path() / "first";
  const fs::path second = root.path() / "second";
  touch(first / "hicolor/8x8/apps/chat.png");
  touch(first / "hicolor/48x48/apps/chat.png");
  touch(first / "hicolor/32x32/apps/chat.png");
  touch(first / "hicolor/scalable/apps/chat.svg");
  touch(first / "hicolor/8x8/apps/tiny.png");
  touch(first / "hicolor/scalable/apps/vector.svg");
  touch(second / "hicolor/16x16/apps/later.png");
  touch(second / "pixmap.xpm");
  touch(root.path() / "absolute.png");
  // The search goes on to the second folder when the first has nothing, as for later and pixmap.
  // An absolute path is answered as it stands if the file exists.
  const std::vector<fs::path> dirs = {first, second};

  const std::pair<std::string, std::optional<fs::path>> cases[] = {
      {"chat", first / "hicolor/32x32/apps/chat.png"},
      {"tiny", first / "hicolor/8x8/apps/tiny.png"},
      {"vector", first / "hicolor/scalable/apps/vector.svg"},
      {"later", second / "hicolor/16x16/apps/later.png"},
      {"pixmap", second / "pixmap.xpm"},
      {(root.path() / "absolute.png").string(), root.path() / "absolute.png"},
      {(root.path() / "missing.png").string(), std::nullopt},
      {"missing", std::nullopt},
      {"../first/pixmap", std::nullopt},
      {"hicolor/16x16/apps/chat", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [icon, expected] : cases)
    EXPECT_EQ(find_icon_file(icon, dirs, 16), expected) << icon;
}

}  // namespace
}  // namespace pelko::platform::xdg
