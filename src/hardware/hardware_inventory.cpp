// The machine's processors, memory, disks and performance tier.
#include "hardware/hardware_inventory.hpp"

#include <set>

#include "hardware/memory.hpp"
#include "hardware/mounts.hpp"

namespace pelko::hardware {
namespace {

constexpr std::uint64_t kFallbackCores = 4;
constexpr std::uint64_t kFallbackTotalRamMb = 8192;
constexpr std::uint64_t kFallbackAvailableRamMb = 4096;
constexpr std::uint64_t kFallbackFreeDiskMb = 10240;
const DiskDriveInfo kFallbackDisk{
    .root = "/", .total_mb = 120000, .free_mb = 10000, .is_current = true};

// The folder itself, else the mount point that would hold it (the folder
// may be impossible to create on a disk that has room all the same).
std::uint64_t free_space_mb(const std::filesystem::path& data_dir, const SystemAccess& access) {
  if (auto space = access.disk_space(data_dir)) return space->free_bytes >> 20;
  std::filesystem::path holder = "/";
  if (auto mounts = read_mounts(access.proc())) {
    if (auto index = holding_mount(*mounts, data_dir)) holder = (*mounts)[*index].mount_point;
  }
  if (auto space = access.disk_space(holder)) return space->free_bytes >> 20;
  return kFallbackFreeDiskMb;
}

}  // namespace

std::string tier_for_ram(std::uint64_t total_ram_mb) {
  if (total_ram_mb <= 4999) return "very-low";
  if (total_ram_mb <= 8999) return "low";
  if (total_ram_mb <= 16999) return "medium";
  return "high";
}

HardwareInfo detect_hardware(const std::filesystem::path& data_dir, const SystemAccess& access) {
  HardwareInfo info;
  info.cpu_cores = access.cpu_count().value_or(kFallbackCores);
  if (auto memory = read_memory(access.proc())) {
    info.total_ram_mb = memory->total_bytes >> 20;
    info.available_ram_mb = memory->available_bytes >> 20;
  } else {
    info.total_ram_mb = kFallbackTotalRamMb;
    info.available_ram_mb = kFallbackAvailableRamMb;
  }
  std::error_code ignored;
  std::filesystem::create_directories(data_dir, ignored);
  info.free_disk_mb = free_space_mb(data_dir, access);
  info.tier = tier_for_ram(info.total_ram_mb);
  return info;
}

std::vector<DiskDriveInfo> get_available_disks(const std::filesystem::path& path,
                                               const SystemAccess& access) {
  auto mounts = read_mounts(access.proc());
  if (!mounts) return {kFallbackDisk};

  std::vector<Mount> disks;
  std::set<std::string> devices;
  std::vector<DiskDriveInfo> drives;
  for (const auto& mount : *mounts) {
    auto device = disk_device_of(mount, access.root, access.sys());
    // A disk mounted again elsewhere (a bind mount) is listed once.
    if (!device || !devices.insert(*device).second) continue;
    auto space = access.disk_space(mount.mount_point);
    if (!space) continue;  // a card reader without a card
    disks.push_back(mount);
    drives.push_back({.root = mount.mount_point,
                      .total_mb = space->total_bytes >> 20,
                      .free_mb = space->free_bytes >> 20});
  }
  if (drives.empty()) return {kFallbackDisk};
  if (auto current = holding_mount(disks, path)) drives[*current].is_current = true;
  return drives;
}

}  // namespace pelko::hardware
