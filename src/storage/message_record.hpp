#pragma once
// A chat message as stored.
#include <cstdint>
#include <optional>
#include <string>

namespace pelko::storage {

// One chat message. role, attachments, tool_calls and versions are opaque
// to the store.
struct MessageRecord {
  std::string id;  // unique across all conversations
  std::string conversation_id;
  std::string role;
  std::string content;
  std::int64_t created_at = 0;  // Unix milliseconds, chosen by the caller
  std::optional<std::int64_t> tokens;
  std::optional<std::string> attachments;
  std::optional<std::string> tool_calls;
  std::optional<std::int32_t> version_index;  // saved as 1 when absent
  std::optional<std::string> versions;        // saved as "" when absent

  bool operator==(const MessageRecord&) const = default;
};

}  // namespace pelko::storage
