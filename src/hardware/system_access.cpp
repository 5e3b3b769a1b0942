// The real machine behind the hardware readers: disk space and processor count.
#include "hardware/system_access.hpp"

#include <sched.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <memory>

#include "core/os_error.hpp"

namespace pelko::hardware {

Expected<DiskSpace> statvfs_disk_space(const std::filesystem::path& path) {
  struct statvfs stats {};
  if (::statvfs(path.c_str(), &stats) != 0) return fail(os_error_text(errno));
  const std::uint64_t unit = stats.f_frsize != 0 ? stats.f_frsize : stats.f_bsize;
  return DiskSpace{.total_bytes = stats.f_blocks * unit, .free_bytes = stats.f_bavail * unit};
}

std::optional<std::uint64_t> affinity_cpu_count() {
  // The kernel refuses a mask smaller than its own; grow until it fits.
  for (int cpus = 1024; cpus <= (1 << 20); cpus *= 2) {
    std::unique_ptr<cpu_set_t, void (*)(cpu_set_t*)> set(CPU_ALLOC(cpus),
                                                         [](cpu_set_t* s) { CPU_FREE(s); });
    if (!set) return std::nullopt;
    const std::size_t size = CPU_ALLOC_SIZE(cpus);
    if (sched_getaffinity(0, size, set.get()) == 0) {
      const int count = CPU_COUNT_S(size, set.get());
      if (count <= 0) return std::nullopt;
      return static_cast<std::uint64_t>(count);
    }
    if (errno != EINVAL) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace pelko::hardware
