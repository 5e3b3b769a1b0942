// Writing the start-up log, and the files it leaves alone.
#include "startup_log/startup_log.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace pelko::startup_log {
namespace {

namespace fs = std::filesystem;

// The tests write logs into a fresh temporary directory and read the files back with this helper,
// to see both what was written and what was left untouched. The default path is tested apart,
// through TMPDIR.
std::string read(const fs::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

class StartupLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so it needs a writable array.
    char pattern[] = "/tmp/pelko-log-XXXXXX";
    dir = mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(StartupLogTest, ReplaceAndAppend) {
  const auto log = dir / "pelko_startup.log";
  write_startup_log("RUN ERROR: first\n", LogWrite::Replace, log);
  // The second text is shorter than the first, so a file that was not truncated would show a
  // leftover tail.
  write_startup_log("report", LogWrite::Replace, log);
  EXPECT_EQ(read(log), "report");
  write_startup_log("\nmore", LogWrite::Append, log);
  EXPECT_EQ(read(log), "report\nmore");
}

TEST_F(StartupLogTest, LinksAndForeignFilesAreLeftAlone) {
  const auto target = dir / "victim";
  std::ofstream(target) << "precious";
  const auto link = dir / "pelko_startup.log";
  fs::create_symlink(target, link);
  write_startup_log("report", LogWrite::Replace, link);
  EXPECT_EQ(read(target), "precious");

  // Both names lead to the same inode, so the path gives no hint; the file's link count of 2 does.
  const auto hard_link = dir / "hard.log";
  fs::create_hard_link(target, hard_link);
  write_startup_log("report", LogWrite::Replace, hard_link);
  write_startup_log("report", LogWrite::Append, hard_link);
  EXPECT_EQ(read(target), "precious");

  const auto fifo = dir / "fifo.log";
  // Opening a FIFO for writing normally waits for a reader, and there is none here.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  write_startup_log("report", LogWrite::Replace, fifo);  // must neither block nor write

  // There is nothing to read back: the call must simply return without throwing when the directory
  // does not exist.
  write_startup_log("report", LogWrite::Replace, dir / "missing-dir" / "pelko_startup.log");
}

TEST(StartupLogPath, UsesTmpdirWhenAbsolute) {
  setenv("TMPDIR", "/var/tmp", 1);
  EXPECT_EQ(startup_log_path(), fs::path("/var/tmp/pelko_startup.log"));
  setenv("TMPDIR", "relative", 1);
  EXPECT_EQ(startup_log_path(), fs::path("/tmp/pelko_startup.log"));
  // The environment belongs to the whole process, so the variable is removed again before the last
  // check.
  unsetenv("TMPDIR");
  EXPECT_EQ(startup_log_path(), fs::path("/tmp/pelko_startup.log"));
}

}  // namespace
}  // namespace pelko::startup_log
