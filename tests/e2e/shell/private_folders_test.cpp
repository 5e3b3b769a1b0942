// The folders the real program creates are its user's alone, even when it
// starts with a umask that would let everyone write to them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "support/child_process.hpp"
#include "support/wait_until.hpp"
#include "support/x11_probe.hpp"

namespace pelko {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Every file and folder under root that group or others may reach.
std::vector<std::string> shared_entries(const fs::path& root) {
  std::vector<std::string> out;
  std::error_code error;
  for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
       it.increment(error)) {
    struct stat info {};
    if (::lstat(it->path().c_str(), &info) != 0 || S_ISLNK(info.st_mode)) continue;
    if ((info.st_mode & 077) != 0) out.push_back(it->path().string());
  }
  return out;
}

TEST(PrivateFolders, UnderUmask000EveryFolderThatTheProgramCreatesIsPrivate) {
  testing::X11Probe x;
  ASSERT_TRUE(x.ok()) << "needs the desktop sandbox";
  testing::TempDir tmp;
  const fs::path data_home = tmp.path() / "data";
  const fs::path runtime = tmp.path() / "runtime";
  fs::create_directory(runtime);
  fs::permissions(runtime, fs::perms::owner_all);  // as the session makes it

  testing::ChildProcess pelko(
      {"/bin/sh", "-c", "umask 000 && exec \"$0\" \"$@\"", PELKO_BINARY, "--e2e"},
      {{"XDG_DATA_HOME", data_home.string()},
       {"XDG_CONFIG_HOME", (tmp.path() / "config").string()},
       {"XDG_RUNTIME_DIR", runtime.string()},
       {"TMPDIR", tmp.path().string()}});
  ASSERT_TRUE(x.wait_for_window("Pelko", pelko::testing::kDeadline))
      << "no window named Pelko appeared";

  const fs::path app_data = data_home / "com.pelko.desktop";
  const std::vector<fs::path> folders = {data_home, app_data, app_data / "webview",
                                         app_data / "webview-cache", runtime / "com.pelko.desktop"};
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  auto all_there = [&] {
    for (const auto& folder : folders) {
      if (!fs::is_directory(folder)) return false;
    }
    // The web view's own folders come once the page has stored something.
    return fs::exists(app_data / "pelko.db") && fs::exists(app_data / "webview" / "localstorage");
  };
  while (!all_there() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(50ms);
  for (const auto& folder : folders) {
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0) << folder << " was not created";
    EXPECT_EQ(info.st_mode & 07777, 0700u) << folder;
  }
  // What WebKit and the store made inside them too, files and folders alike.
  for (const auto& root : {app_data, runtime / "com.pelko.desktop"})
    EXPECT_EQ(shared_entries(root), std::vector<std::string>{}) << root;
  EXPECT_TRUE(pelko.running());
}

}  // namespace
}  // namespace pelko
