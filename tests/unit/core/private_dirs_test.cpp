// Private folders whatever the umask.
#include "core/private_dirs.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

namespace pelko {
namespace {

namespace fs = std::filesystem;

// The mask drops the file type and keeps the permission, set-id and sticky bits. If stat fails the
// test is marked as failed and the result is 0, because info starts zeroed.
mode_t mode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

class PrivateDirs : public ::testing::Test {
 protected:
  // With a umask of 0 nothing is taken away from the mode asked for, so a result of 0700 can only
  // come from the code under test. The umask belongs to the whole process, hence it is saved here
  // and put back in TearDown. mkdtemp fills in the pattern in place, which needs a writable array.
  void SetUp() override {
    char pattern[] = "/tmp/pelko-dirs-XXXXXX";
    dir = ::mkdtemp(pattern);
    old_umask = ::umask(0);  // the most open umask a session can have
  }
  void TearDown() override {
    ::umask(old_umask);
    fs::remove_all(dir);
  }
  fs::path dir;
  mode_t old_umask = 0;
};

TEST_F(PrivateDirs, EveryCreatedLevelIsPrivateAndExistingOnesKeepTheirMode) {
  fs::create_directory(dir / "shared");
  ::chmod((dir / "shared").c_str(), 0755);
  // The trailing slash must not count as one more level.
  ASSERT_TRUE(create_private_dirs(dir / "shared" / "a" / "b/"));
  EXPECT_EQ(mode_of(dir / "shared"), 0755u);
  EXPECT_EQ(mode_of(dir / "shared" / "a"), 0700u);
  EXPECT_EQ(mode_of(dir / "shared" / "a" / "b"), 0700u);
  EXPECT_TRUE(create_private_dirs(dir / "shared" / "a" / "b")) << "all there already";
}

TEST_F(PrivateDirs, RelativePathsAndAFileInTheWay) {
  // The working folder is shared by the whole process, so it is put back before the checks and
  // before TearDown removes the folder.
  const auto cwd = fs::current_path();
  fs::current_path(dir);
  EXPECT_TRUE(create_private_dirs("./data/../data/inner"));
  fs::current_path(cwd);
  EXPECT_EQ(mode_of(dir / "data" / "inner"), 0700u);

  std::ofstream(dir / "plain") << "x";
  auto under_file = create_private_dirs(dir / "plain" / "sub");
  ASSERT_FALSE(under_file);
  EXPECT_EQ(under_file.error(), "Not a directory (os error 20)");
}

}  // namespace
}  // namespace pelko
