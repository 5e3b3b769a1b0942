#pragma once
// A machine as the hardware readers see it: a temporary tree with proc/ and
// sys/, a file-system query answering from a table, a clock moved by hand.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "hardware/system_access.hpp"
#include "support/child_process.hpp"

namespace pelko::hardware::testing {

class FakeRoot {
 public:
  // Writes path (relative to the root) with the content, making its folders.
  void write(const std::string& path, const std::string& content) const {
    const auto file = root_.path() / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << content;
  }
  void remove(const std::string& path) const { std::filesystem::remove_all(root_.path() / path); }
  void link(const std::string& path, const std::string& target) const {
    const auto file = root_.path() / path;
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::create_directory_symlink(target, file);
  }

  void set_disk(const std::string& path, std::uint64_t total_mb, std::uint64_t free_mb) {
    disks_[path] = DiskSpace{total_mb << 20, free_mb << 20};
  }
  void advance(std::chrono::milliseconds by) { now_ += by; }

  SystemAccess access() {
    SystemAccess access;
    access.root = root_.path();
    access.disk_space = [this](const std::filesystem::path& path) -> Expected<DiskSpace> {
      auto found = disks_.find(path.string());
      if (found == disks_.end()) return fail("No such file or directory (os error 2)");
      return found->second;
    };
    access.cpu_count = [this] { return cpu_count_; };
    access.now = [this] { return now_; };
    return access;
  }

  std::optional<std::uint64_t> cpu_count_ = 8;

  const std::filesystem::path& path() const { return root_.path(); }

 private:
  pelko::testing::TempDir root_;
  std::map<std::string, DiskSpace> disks_;
  std::chrono::steady_clock::time_point now_{std::chrono::hours(1)};
};

}  // namespace pelko::hardware::testing
