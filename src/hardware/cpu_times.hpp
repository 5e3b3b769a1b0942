#pragma once
// The machine's processor time counters from <proc>/stat.
#include <cstdint>
#include <filesystem>
#include <optional>

namespace pelko::hardware {

// Clock ticks since boot over all processors. Kernel time includes idle time.
struct CpuTimes {
  std::uint64_t idle = 0;    // idle + iowait
  std::uint64_t kernel = 0;  // system + irq + softirq + steal + idle
  std::uint64_t user = 0;    // user + nice (guest time is already inside)
};

// None when the file or its "cpu" line cannot be read.
std::optional<CpuTimes> read_cpu_times(const std::filesystem::path& proc_root);

}  // namespace pelko::hardware
