// The real program started without arguments ends the other running copies.
// Each case runs in a process namespace of its own (its own /proc), so the
// pass sees only the processes the case starts and never a copy that
// anything else on the machine runs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <thread>

#include "support/child_process.hpp"
#include "support/wait_until.hpp"
#include "support/x11_probe.hpp"

namespace pelko {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing::ChildProcess;
using testing::TempDir;
using testing::X11Probe;

std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The file's content once it ends with a line feed, waiting up to timeout.
std::string wait_for_line(const fs::path& path, std::chrono::seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string content = read_file(path);
  while (!content.ends_with('\n') && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
    content = read_file(path);
  }
  return content;
}

class SingleCopy : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(x.ok()) << "needs the desktop sandbox"; }

  // Runs script with /bin/sh as the first process of a new process namespace.
  void run_isolated(const std::string& script) {
    harness.emplace(
        std::vector<std::string>{"/usr/bin/unshare", "--user", "--map-current-user", "--pid",
                                 "--fork", "--mount-proc", "--kill-child", "/bin/sh", "-c", script},
        std::map<std::string, std::optional<std::string>>{
            {"XDG_DATA_HOME", (tmp.path() / "data").string()},
            {"XDG_CONFIG_HOME", (tmp.path() / "config").string()},
            {"TMPDIR", tmp.path().string()}});
  }

  std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

  X11Probe x;
  TempDir tmp;
  std::optional<ChildProcess> harness;
};

// A launcher named as the program that starts it without handing over its
// process is an ancestor of the copy, never a copy to end: a script (named
// so by the kernel) and a shell binary named so (named so by its file).
TEST_F(SingleCopy, ALauncherNamedPelkoOutlivesTheProgramItStarts) {
  const fs::path script = tmp.path() / "script" / "pelko";
  const fs::path binary = tmp.path() / "binary" / "pelko";
  fs::create_directories(script.parent_path());
  fs::create_directories(binary.parent_path());
  std::ofstream(script) << "#!/bin/sh\n'" << PELKO_BINARY << "'\necho $? > \"$1\"\n";
  fs::permissions(script, fs::perms::owner_all);
  fs::copy_file("/bin/sh", binary);

  const std::vector<std::pair<std::string, std::string>> launchers = {
      {"script", quoted(script) + " " + quoted(tmp.path() / "script.exit")},
      {"binary", quoted(binary) + " " + quoted(script) + " " + quoted(tmp.path() / "binary.exit")},
  };
  for (const auto& [name, command] : launchers) {
    SCOPED_TRACE(name);
    run_isolated(command);
    auto window = x.wait_for_window("Pelko", pelko::testing::kDeadline);
    ASSERT_TRUE(window) << "no window named Pelko appeared";
    x.request_close(*window);
    EXPECT_EQ(wait_for_line(tmp.path() / (name + ".exit"), pelko::testing::kDeadline), "0\n")
        << "the launcher should see the program end by itself";
    harness.reset();
  }
}

TEST_F(SingleCopy, AnOlderCopyIsAskedToEndAndClosesCleanly) {
  const fs::path go = tmp.path() / "go";
  ASSERT_EQ(::mkfifo(go.c_str(), 0600), 0);
  const std::string pelko = quoted(PELKO_BINARY);
  run_isolated(pelko + " --e2e & old=$!; read line < " + quoted(go) + "; " + pelko +
               " & wait $old; echo $? > " + quoted(tmp.path() / "old.exit") + "; wait");
  ASSERT_TRUE(x.wait_for_window("Pelko", pelko::testing::kDeadline))
      << "the older copy never showed its window";
  std::ofstream(go) << "start the newer copy\n";
  EXPECT_EQ(wait_for_line(tmp.path() / "old.exit", pelko::testing::kDeadline), "0\n");
}

}  // namespace
}  // namespace pelko
