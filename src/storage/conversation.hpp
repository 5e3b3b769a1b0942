#pragma once
// A chat conversation as stored.
#include <cstdint>
#include <optional>
#include <string>

namespace pelko::storage {

// A conversation as the store hands it out.
struct Conversation {
  std::string id;
  std::string title;
  std::int64_t created_at = 0;  // Unix milliseconds
  std::int64_t updated_at = 0;  // Unix milliseconds
  std::string model;
  std::int32_t pinned = 0;  // 1 when pinned
  std::string draft;
  // The whole content of the newest message; absent without messages.
  std::optional<std::string> last_preview;

  bool operator==(const Conversation&) const = default;
};

}  // namespace pelko::storage
