#pragma once
// Writing a new conversation row with its title index row; shared by
// creating and duplicating a conversation.
#include <cstdint>
#include <string_view>

#include "core/expected.hpp"
#include "storage/conversation.hpp"
#include "storage/sqlite.hpp"

namespace pelko::storage {

// Inserts the conversation (unpinned, no draft, created and updated at now)
// and then, best effort, its title row in conversations_fts. Answers the
// record written, or the insert's error with nothing written.
Expected<Conversation> insert_conversation(sqlite::Connection& db, std::string_view id,
                                           std::string_view title, std::string_view model,
                                           std::int64_t now);

}  // namespace pelko::storage
