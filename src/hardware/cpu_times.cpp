// Reading the processor time counters from /proc/stat.
#include "hardware/cpu_times.hpp"

#include <array>
#include <fstream>
#include <sstream>
#include <string>

namespace pelko::hardware {

std::optional<CpuTimes> read_cpu_times(const std::filesystem::path& proc_root) {
  std::ifstream in(proc_root / "stat");
  std::string line;
  while (std::getline(in, line)) {
    if (!line.starts_with("cpu ")) continue;
    std::istringstream fields(line.substr(4));
    // user nice system idle iowait irq softirq steal; older kernels stop
    // after idle.
    std::array<std::uint64_t, 8> value{};
    std::size_t read = 0;
    while (read < value.size() && fields >> value[read])
      ++read;
    if (read < 4) return std::nullopt;
    const auto [user, nice, system, idle, iowait, irq, softirq, steal] = value;
    CpuTimes times;
    times.idle = idle + iowait;
    times.kernel = system + irq + softirq + steal + times.idle;
    times.user = user + nice;
    return times;
  }
  return std::nullopt;
}

}  // namespace pelko::hardware
