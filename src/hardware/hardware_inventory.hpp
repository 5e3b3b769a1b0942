#pragma once
// What the machine can take: processors, memory and free space for a data
// folder, sorted into a performance tier; and the disks that are mounted.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "hardware/system_access.hpp"

namespace pelko::hardware {

struct HardwareInfo {
  std::string tier;  // "very-low", "low", "medium", "high"
  std::optional<std::string> detail;
  std::uint64_t total_ram_mb = 0;
  std::uint64_t available_ram_mb = 0;
  std::uint64_t cpu_cores = 0;
  std::uint64_t free_disk_mb = 0;
};

struct DiskDriveInfo {
  std::string root;  // the mount point
  std::uint64_t total_mb = 0;
  std::uint64_t free_mb = 0;
  bool is_current = false;
};

// Up to 4999 MB "very-low", to 8999 "low", to 16999 "medium", above "high".
std::string tier_for_ram(std::uint64_t total_ram_mb);

// Never fails: 4 processors, 8192/4096 MB of memory and 10240 MB of free
// space stand in for what cannot be read. Creates the folder when missing.
HardwareInfo detect_hardware(const std::filesystem::path& data_dir,
                             const SystemAccess& access = {});

// The mounted disks in mount order, each disk once; the one holding path (the
// deepest mount point) is current. Never empty: without any, one stand-in
// entry for "/" that is current.
std::vector<DiskDriveInfo> get_available_disks(const std::filesystem::path& path,
                                               const SystemAccess& access = {});

}  // namespace pelko::hardware
