// Finding an application's program by its name.
#include "notifications/app_executable.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/child_process.hpp"

namespace pelko::notifications {
namespace {

// PATH set to the given value for one test.
class PathVariable {
 public:
  explicit PathVariable(const std::string& value) {
    // The old value is copied into a string because the pointer from getenv may no longer be valid
    // after setenv.
    if (const char* old = std::getenv("PATH")) old_ = old;
    ::setenv("PATH", value.c_str(), 1);
  }
  ~PathVariable() { ::setenv("PATH", old_.c_str(), 1); }

 private:
  std::string old_;
};

void make_program(const std::filesystem::path& path, bool executable = true) {
  // The temporary stream is closed at the end of this statement, so the file exists with its
  // content before chmod sets the mode.
  std::ofstream(path) << "#!/bin/sh\n";
  ::chmod(path.c_str(), executable ? 0755 : 0644);
}

TEST(AppExecutable, KnownNamesSelectFixedProgramsOnThePath) {
  testing::TempDir first;
  testing::TempDir second;
  make_program(first.path() / "slack", false);  // not executable: passed over
  make_program(second.path() / "slack");
  make_program(second.path() / "code");
  std::filesystem::create_directory(second.path() / "discord");  // a folder is no program
  PathVariable path("relative/bin:" + first.path().string() + ":" + second.path().string());

  EXPECT_EQ(find_app_executable("", "Slack"), second.path() / "slack");
  // Matching looks for a known word inside the name: "Barcode" contains "code".
  EXPECT_EQ(find_app_executable("", "Barcode Scanner"), second.path() / "code");
  EXPECT_EQ(find_app_executable("", "Discord"), std::nullopt);
  EXPECT_EQ(find_app_executable("", "Foo"), std::nullopt);
  // The name only selects a table row and is not used as a path, so the dots and slashes lead
  // nowhere.
  EXPECT_EQ(find_app_executable("", "../slack/../../bin/sh"), second.path() / "slack");
}

TEST(AppExecutable, RelativePathFoldersAreNeverSearched) {
  testing::TempDir dir;
  make_program(dir.path() / "slack");
  const auto cwd = std::filesystem::current_path();
  // Standing in the folder that holds slack makes the check meaningful: the "." entry, or the
  // empty one read as the current folder, would find it if it were searched.
  std::filesystem::current_path(dir.path());
  PathVariable path(".::bin");
  EXPECT_EQ(find_app_executable("", "slack"), std::nullopt);
  std::filesystem::current_path(cwd);
}

}  // namespace
}  // namespace pelko::notifications
