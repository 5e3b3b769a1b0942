// Reading physical memory from /proc/meminfo.
#include "hardware/memory.hpp"

#include <fstream>
#include <sstream>
#include <string>

namespace pelko::hardware {

// Scans the table line by line until both figures are found, skipping lines whose unit is not
// "kB".
std::optional<MemoryReading> read_memory(const std::filesystem::path& proc_root) {
  std::ifstream in(proc_root / "meminfo");
  std::optional<std::uint64_t> total_kib;
  std::optional<std::uint64_t> available_kib;
  std::string line;
  while (std::getline(in, line) && !(total_kib && available_kib)) {
    std::istringstream fields(line);
    std::string key;
    std::uint64_t kib = 0;
    std::string unit;
    if (!(fields >> key >> kib >> unit) || unit != "kB") continue;
    if (key == "MemTotal:") total_kib = kib;
    if (key == "MemAvailable:") available_kib = kib;
  }
  // Refusing a zero total lets read_memory_load divide by it.
  if (!total_kib || !available_kib || *total_kib == 0) return std::nullopt;
  // The table counts in units of 1024 bytes, so 16384 becomes 16777216.
  return MemoryReading{.total_bytes = *total_kib * 1024, .available_bytes = *available_kib * 1024};
}

}  // namespace pelko::hardware
