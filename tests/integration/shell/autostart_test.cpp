// Start at log-in through a private XDG configuration folder.
#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "autostart/autostart.hpp"
#include "integration/shell/xdg_home.hpp"
#include "platform/xdg/autostart.hpp"
#include "platform/xdg/desktop_entry.hpp"
#include "support/wait_until.hpp"

namespace pelko {
namespace {

using testing::XdgHome;

// Switches start at log-in on and off in a private configuration folder and checks the entry file
// this leaves behind. Two further tests call the lower layer directly, one to have GLib launch an
// entry with an awkward path and one to check the rights of new folders. Files are read back
// whole, and one that is missing reads as empty, which the launch test relies on while it waits.
std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Autostart, OnOffOn) {
  const auto entry = platform::xdg::autostart_entry_path(XdgHome::get().config());
  // The entry has to start the running program, which in this test is the test binary itself.
  const auto program = std::filesystem::read_symlink("/proc/self/exe").string();

  EXPECT_FALSE(autostart::get_autostart());
  EXPECT_EQ(autostart::set_autostart(true), true);
  EXPECT_TRUE(autostart::get_autostart());
  // The line breaks on both sides make this match a whole Exec line and not a part of a longer
  // one.
  EXPECT_NE(read_file(entry).find("\nExec=" + platform::xdg::exec_value_for(program) + "\n"),
            std::string::npos);

  // The return value is the state after the call, so false means "off" here and not a failure.
  EXPECT_EQ(autostart::set_autostart(false), false);
  EXPECT_FALSE(std::filesystem::exists(entry));
  EXPECT_FALSE(autostart::get_autostart());
  EXPECT_EQ(autostart::set_autostart(false), false) << "nothing to remove is no failure";

  EXPECT_EQ(autostart::set_autostart(true), true);
  // Switching on twice in a row must succeed and leave it on.
  EXPECT_EQ(autostart::set_autostart(true), true);
  EXPECT_TRUE(autostart::get_autostart());
}

TEST(Autostart, TheEntryStartsAProgramWhosePathNeedsEscaping) {
  // No '%': GLib checks the program before it undoes the doubling of '%',
  // so it refuses such a path however it is written.
  const auto dir = XdgHome::get().root() / "odd dir $HOME \"q\" back\\slash `x` it's";
  std::filesystem::create_directories(dir);
  const auto program = dir / "pelko";
  const auto marker = XdgHome::get().root() / "started";
  // The script writes the path it was started with to the marker, without a line break, so the
  // comparison below is exact.
  std::ofstream(program) << "#!/bin/sh\nprintf '%s' \"$0\" > '" << marker.string() << "'\n";
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);

  testing::TempDir config;
  ASSERT_TRUE(platform::xdg::write_autostart_entry(config.path(), program.string()));
  // Started the way a session starts autostart entries.
  GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(
      platform::xdg::autostart_entry_path(config.path()).c_str());
  ASSERT_NE(info, nullptr) << read_file(platform::xdg::autostart_entry_path(config.path()));
  GError* error = nullptr;
  ASSERT_TRUE(g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error))
      << (error ? error->message : "");
  g_object_unref(info);

  // The launch does not wait for the script. The shell creates the marker before printf fills it,
  // so the wait is for content and not for the file to exist.
  testing::wait_until([&] { return !read_file(marker).empty(); }, pelko::testing::kDeadline);
  EXPECT_EQ(read_file(marker), program.string());
}

TEST(Autostart, FoldersCreatedForTheEntryArePrivateUnderAnOpenUmask) {
  testing::TempDir home;
  const auto config_home = home.path() / "new" / "config";
  // With an umask of 0 a folder gets exactly the mode asked for, so a default of 0777 would show.
  // The umask belongs to the whole process and is put back before the first assertion can leave
  // the test.
  const mode_t old_umask = ::umask(0);
  auto written = platform::xdg::write_autostart_entry(config_home, "/usr/bin/pelko");
  ::umask(old_umask);
  ASSERT_TRUE(written) << written.error();
  for (const auto& folder : {home.path() / "new", config_home, config_home / "autostart"}) {
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0) << folder;
    // The mask removes the file type bits and keeps the permissions with the set-id and sticky
    // bits. The parent folder "new" is held to the same 0700.
    EXPECT_EQ(info.st_mode & 07777, 0700u) << folder;
  }
}

}  // namespace
}  // namespace pelko
