// Copying a conversation with its messages in the store.
#include <algorithm>
#include <string>

#include "storage/conversation_rows.hpp"
#include "storage/storage_manager.hpp"

namespace pelko::storage {
namespace {

using CopiedColumns =
    std::tuple<std::string, std::string, std::int64_t, std::optional<std::int64_t>,
               std::optional<std::string>, std::optional<std::string>, std::optional<std::int32_t>,
               std::optional<std::string>>;

// Copies one source message under copy_id; its full-text row is written only
// when the message itself was, so search never finds a message that is not
// there.
void copy_message(sqlite::Connection& db, const CopiedColumns& source, const std::string& copy_id,
                  std::string_view conversation_id) {
  const auto& [role, content, created_at, tokens, attachments, tool_calls, version_index,
               versions] = source;
  auto written = db.execute(
      "INSERT INTO messages (id, conversation_id, role, content, created_at, tokens, "
      "attachments, tool_calls, version_index, versions)\n"
      "    VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
      copy_id, conversation_id, role, content, created_at, tokens, attachments, tool_calls,
      version_index, versions);
  if (!written) return;
  (void)db.execute(
      "INSERT INTO messages_fts(content, conversation_id, message_id) VALUES (?1, ?2, ?3)", content,
      conversation_id, copy_id);
}

}  // namespace

Expected<Conversation> StorageManager::duplicate_conversation(std::string_view source_id,
                                                              std::string_view new_id) {
  return with_state([&](State& state) -> Expected<Conversation> {
    sqlite::Connection& db = state.connection;
    const std::int64_t copied_at = now();
    auto source = db.query_row<std::string, std::string>(
        "SELECT title, model FROM conversations WHERE id = ?1", source_id);
    if (!source) return fail(source.error());
    const auto& [title, model] = *source;

    auto copy = insert_conversation(db, new_id, title + " (Copy)", model, copied_at);
    if (!copy) return copy;

    auto messages = db.prepare(
        "SELECT role, content, created_at, tokens, attachments, tool_calls, version_index, "
        "versions FROM messages WHERE conversation_id = ?1 ORDER BY created_at ASC");
    if (!messages) return fail(messages.error());
    if (auto bound = messages->bind_all(source_id); !bound) return fail(bound.error());

    // Message ids carry a stamp that only grows within this store, so two
    // copies made in the same millisecond never reuse each other's ids.
    const std::int64_t stamp = std::max(copied_at, state.last_copy_stamp + 1);
    state.last_copy_stamp = stamp;
    std::int32_t sequence = 0;
    while (true) {
      auto ready = messages->step();
      if (!ready || !*ready) break;
      auto row = messages->row_as<CopiedColumns>();
      if (!row) continue;  // an unreadable row is not copied and takes no number
      ++sequence;
      copy_message(db, *row, "msg-copy-" + std::to_string(stamp) + "-" + std::to_string(sequence),
                   new_id);
    }
    return copy;
  });
}

}  // namespace pelko::storage
