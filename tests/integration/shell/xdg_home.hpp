#pragma once
// A private set of XDG folders for tests that reach GIO: a fake opener
// registered as the default application for text files and folders, which
// writes each argument it gets as one line of a marker file. GIO reads these
// folders once per process, so every test of the process shares them.
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.hpp"
#include "support/wait_until.hpp"

namespace pelko::testing {

class XdgHome {
 public:
  static XdgHome& get() {
    static XdgHome home;
    return home;
  }

  const std::filesystem::path& root() const { return root_.path(); }
  std::filesystem::path config() const { return root() / "config"; }
  std::filesystem::path marker() const { return root() / "opened"; }
  // The opener starts in this folder; while it is missing, it cannot start.
  std::filesystem::path opener_workdir() const { return root() / "workdir"; }

  // The lines the opener has written, waiting up to timeout for count lines.
  std::vector<std::string> opened(std::size_t count,
                                  std::chrono::milliseconds timeout = pelko::testing::kDeadline) {
    std::vector<std::string> lines;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
      lines.clear();
      std::ifstream in(marker());
      for (std::string line; std::getline(in, line);)
        lines.push_back(line);
      if (lines.size() >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return lines;
  }
  void clear_opened() { std::filesystem::remove(marker()); }

 private:
  XdgHome() {
    namespace fs = std::filesystem;
    fs::create_directories(root() / "data" / "applications");
    fs::create_directories(root() / "share");
    fs::create_directories(config());
    fs::create_directories(root() / "bin");
    fs::create_directories(opener_workdir());
    // File types still come from the system's database.
    fs::create_directory_symlink("/usr/share/mime", root() / "share" / "mime");

    const auto opener = root() / "bin" / "opener";
    std::ofstream(opener) << "#!/bin/sh\nfor arg; do printf '%s\\n' \"$arg\"; done >> '"
                          << marker().string() << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
    std::ofstream(root() / "data" / "applications" / "pelko-test-opener.desktop")
        << "[Desktop Entry]\nType=Application\nName=Test Opener\nNoDisplay=true\n"
        << "Exec=\"" << opener.string() << "\" %F\n"
        << "Path=" << opener_workdir().string() << "\n"
        << "MimeType=text/plain;inode/directory;\n";
    std::ofstream(config() / "mimeapps.list")
        << "[Default Applications]\ntext/plain=pelko-test-opener.desktop\n"
        << "inode/directory=pelko-test-opener.desktop\n";

    ::setenv("XDG_DATA_HOME", (root() / "data").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (root() / "share").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config().c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (root() / "etc").c_str(), 1);
  }

  TempDir root_;
};

}  // namespace pelko::testing
