#pragma once
// A remembered text as stored.
#include <cstdint>
#include <optional>
#include <string>

namespace pelko::storage {

// A remembered text. Deletion is soft: deleted_at is set and the row stays.
struct MemoryEntry {
  std::string id;
  std::string kind;
  std::string text;
  std::int64_t created_at = 0;  // Unix milliseconds, chosen by the caller
  std::int64_t updated_at = 0;  // set by save_memory
  std::string source;
  std::int32_t pinned = 0;  // 1 when pinned
  std::optional<std::int64_t> deleted_at;

  bool operator==(const MemoryEntry&) const = default;
};

}  // namespace pelko::storage
