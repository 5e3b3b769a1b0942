// Desktop entry values and the autostart entry's file.
#include "platform/xdg/desktop_entry.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/xdg/autostart.hpp"
#include "support/child_process.hpp"

namespace pelko::platform::xdg {
namespace {

// Two layers are applied in turn. Inside the quotes a backslash goes before a double quote,
// backtick, dollar or backslash; then each backslash is doubled for the string value. So $ becomes
// \$ and then \\$, and a single backslash ends as four. A line break becomes \n in the second
// layer only, and % is doubled because a single one starts a field code.
TEST(DesktopEntry, ExecValueQuotesThenEscapes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/usr/bin/pelko", R"("/usr/bin/pelko")"},
      {"/opt/my apps/pelko", R"("/opt/my apps/pelko")"},
      {R"(/opt/say "hi"/pelko)", R"("/opt/say \\"hi\\"/pelko")"},
      {"/opt/$HOME/pelko", R"("/opt/\\$HOME/pelko")"},
      {"/opt/`id`/pelko", R"("/opt/\\`id\\`/pelko")"},
      {"/opt/100%/pelko %f", R"("/opt/100%%/pelko %%f")"},
      {R"(/opt/back\slash/pelko)", R"("/opt/back\\\\slash/pelko")"},
      {"/opt/two\nlines/pelko", R"("/opt/two\nlines/pelko")"},
      {"/opt/tab\there/pelko", R"("/opt/tab\there/pelko")"},
      {"/opt/it's;&|<>~*?#/pelko", R"("/opt/it's;&|<>~*?#/pelko")"},
  };
  for (const auto& [path, exec] : cases)
    EXPECT_EQ(exec_value_for(path), exec) << path;
}

TEST(AutostartEntry, WrittenRemovedAndRemovedAgain) {
  testing::TempDir config;
  EXPECT_FALSE(autostart_entry_exists(config.path()));
  ASSERT_TRUE(write_autostart_entry(config.path(), "/opt/my apps/pelko"));
  EXPECT_TRUE(autostart_entry_exists(config.path()));
  // The second write must replace the entry, not fail on it or leave another file.
  ASSERT_TRUE(write_autostart_entry(config.path(), "/opt/my apps/pelko"));  // overwrites

  std::ifstream in(autostart_entry_path(config.path()));
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  // The group header is 15 characters and a line break, hence 16; nothing may come before it.
  EXPECT_EQ(text.substr(0, 16), "[Desktop Entry]\n");
  EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
  // The line breaks around the key show that it fills a line of its own.
  EXPECT_NE(text.find("\nExec=\"/opt/my apps/pelko\"\n"), std::string::npos);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(config.path() / "autostart"), {}), 1);

  EXPECT_TRUE(remove_autostart_entry(config.path()));
  EXPECT_FALSE(autostart_entry_exists(config.path()));
  EXPECT_TRUE(remove_autostart_entry(config.path())) << "not there counts as removed";
}

// The file named autostart makes every path through it fail with ENOTDIR, for writing and removing
// alike.
TEST(AutostartEntry, FailuresCarryTheSystemsText) {
  testing::TempDir config;
  // A file where the autostart folder belongs.
  std::ofstream(config.path() / "autostart") << "";
  auto written = write_autostart_entry(config.path(), "/usr/bin/pelko");
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "Not a directory (os error 20)");
  // A missing entry counts as removed, but a path that cannot be walked does not.
  auto removed = remove_autostart_entry(config.path());
  ASSERT_FALSE(removed);
  EXPECT_EQ(removed.error(), "Not a directory (os error 20)");

  // A folder in the entry's place cannot be unlinked: reported, not success.
  testing::TempDir other;
  std::filesystem::create_directories(autostart_entry_path(other.path()));
  removed = remove_autostart_entry(other.path());
  ASSERT_FALSE(removed);
  EXPECT_EQ(removed.error(), "Is a directory (os error 21)");
  // A folder at the entry's path does not count as an entry.
  EXPECT_FALSE(autostart_entry_exists(other.path()));
}

}  // namespace
}  // namespace pelko::platform::xdg
