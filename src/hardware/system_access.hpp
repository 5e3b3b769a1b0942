#pragma once
// How the hardware readers reach the machine. Tests point root at a fake tree
// holding proc/ and sys/, and replace the file-system, processor-count and
// clock queries.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "core/expected.hpp"

namespace pelko::hardware {

struct DiskSpace {
  std::uint64_t total_bytes = 0;
  std::uint64_t free_bytes = 0;  // what an unprivileged user may still write
};

// statvfs of the file system that holds path.
Expected<DiskSpace> statvfs_disk_space(const std::filesystem::path& path);

// The logical processors this process may run on; none when unknown.
std::optional<std::uint64_t> affinity_cpu_count();

struct SystemAccess {
  std::filesystem::path root = "/";  // holds proc/ and sys/
  std::function<Expected<DiskSpace>(const std::filesystem::path&)> disk_space = statvfs_disk_space;
  std::function<std::optional<std::uint64_t>()> cpu_count = affinity_cpu_count;
  std::function<std::chrono::steady_clock::time_point()> now = [] {
    return std::chrono::steady_clock::now();
  };

  std::filesystem::path proc() const { return root / "proc"; }
  std::filesystem::path sys() const { return root / "sys"; }
};

}  // namespace pelko::hardware
