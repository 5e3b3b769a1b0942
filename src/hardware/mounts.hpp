#pragma once
// The mounted file systems from <proc>/self/mountinfo, and which of them are
// disks.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/expected.hpp"

namespace pelko::hardware {

struct Mount {
  std::string mount_point;  // unescaped, absolute
  std::string source;       // "/dev/nvme0n1p2", "tmpfs", "server:/export"
};

// In mount order; lines that cannot be read are skipped.
Expected<std::vector<Mount>> read_mounts(const std::filesystem::path& proc_root);

// True when path lies at or below mount_point, compared by whole path
// components: "/home" holds "/home/ana" but not "/homework". Relative paths
// lie on no mount.
bool mount_holds(std::string_view mount_point, const std::filesystem::path& path);

// The index of the deepest mount point that holds path; none when none does.
std::optional<std::size_t> holding_mount(const std::vector<Mount>& mounts,
                                         const std::filesystem::path& path);

// The kernel's name of the block device behind a mount ("sda1", "dm-0") when
// it is a partition or a whole disk, fixed or removable, as <sys>/class/block
// lists it; none for virtual file systems, network shares and loop devices.
// root is the tree that holds dev/ (links such as /dev/mapper/... resolve
// there).
std::optional<std::string> disk_device_of(const Mount& mount, const std::filesystem::path& root,
                                          const std::filesystem::path& sys_root);

}  // namespace pelko::hardware
