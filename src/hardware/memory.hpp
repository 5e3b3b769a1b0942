#pragma once
// Physical memory from <proc>/meminfo.
#include <cstdint>
#include <filesystem>
#include <optional>

namespace pelko::hardware {

struct MemoryReading {
  std::uint64_t total_bytes = 0;
  std::uint64_t available_bytes = 0;  // what new work can get without swapping
};

// None when MemTotal or MemAvailable cannot be read, or the total is 0.
std::optional<MemoryReading> read_memory(const std::filesystem::path& proc_root);

}  // namespace pelko::hardware
