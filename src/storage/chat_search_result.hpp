#pragma once
// A hit of the chat search over titles and messages.
#include <cstdint>
#include <optional>
#include <string>

namespace pelko::storage {

// One hit of the chat search: a message hit carries message_id and role, a
// title hit carries neither.
struct ChatSearchResult {
  std::string conversation_id;
  std::optional<std::string> message_id;
  std::string title;
  std::string preview;
  std::optional<std::string> role;
  std::int64_t updated_at = 0;  // the conversation's, Unix milliseconds

  bool operator==(const ChatSearchResult&) const = default;
};

}  // namespace pelko::storage
