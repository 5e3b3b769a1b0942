// The store's chat messages: save, read and clear.
#include <string>

#include "storage/storage_manager.hpp"

namespace pelko::storage {
namespace {

// Columns 0 to 7 must read as their types or the row is left out; an
// unreadable version_index reads as 1 and unreadable versions as absent.
Expected<MessageRecord> read_message(const sqlite::Statement& row) {
  auto values = row.row<std::string, std::string, std::string, std::string, std::int64_t,
                        std::optional<std::int64_t>, std::optional<std::string>,
                        std::optional<std::string>>();
  // Fails the row if one of the first eight columns does not read; the two version columns are
  // read apart below so that they cannot cause this.
  if (!values) return fail(values.error());
  auto& [id, conversation_id, role, content, created_at, tokens, attachments, tool_calls] = *values;
  // Two layers: the outer one says whether the column could be read, the inner one whether it was
  // NULL. A NULL version_index therefore stays absent, and only an unreadable one becomes 1.
  auto version_index = row.column<std::optional<std::int32_t>>(8);
  auto versions = row.column<std::optional<std::string>>(9);
  return MessageRecord{
      .id = std::move(id),
      .conversation_id = std::move(conversation_id),
      .role = std::move(role),
      .content = std::move(content),
      .created_at = created_at,
      .tokens = tokens,
      .attachments = std::move(attachments),
      .tool_calls = std::move(tool_calls),
      .version_index = version_index ? *version_index : std::optional<std::int32_t>(1),
      .versions = versions ? std::move(*versions) : std::nullopt,
  };
}

}  // namespace

// Saving an id that exists replaces that message, even if it belonged to another conversation. The
// message keeps its own created_at, while saved_at goes to the conversation's updated_at and moves
// it up in the list.
Expected<void> StorageManager::save_message(const MessageRecord& message) {
  return with_connection([&](sqlite::Connection& db) -> Expected<void> {
    const std::int64_t saved_at = now();
    // Absent version fields are stored as 1 and an empty string, so a message saved without them
    // reads back with those values and does not compare equal to the one passed in.
    auto written = db.execute(
        "INSERT OR REPLACE INTO messages (id, conversation_id, role, content, created_at, tokens, "
        "attachments, tool_calls, version_index, versions)\n"
        "    VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
        message.id, message.conversation_id, message.role, message.content, message.created_at,
        message.tokens, message.attachments, message.tool_calls, message.version_index.value_or(1),
        message.versions.value_or(""));
    // Without the message row, neither the index nor the conversation's time is touched, so search
    // gains no entry for a message that was not stored.
    if (!written) return written;
    (void)db.execute("DELETE FROM messages_fts WHERE message_id = ?1", message.id);
    (void)db.execute(
        "INSERT INTO messages_fts(content, conversation_id, message_id) VALUES (?1, ?2, ?3)",
        message.content, message.conversation_id, message.id);
    (void)db.execute("UPDATE conversations SET updated_at = ?1 WHERE id = ?2", saved_at,
                     message.conversation_id);
    return {};
  });
}

// Oldest first by the caller's created_at, the order in which export_markdown writes them out.
Expected<std::vector<MessageRecord>> StorageManager::get_messages(
    std::string_view conversation_id) {
  return with_connection([&](sqlite::Connection& db) {
    return sqlite::query_rows<MessageRecord>(
        db,
        "SELECT id, conversation_id, role, content, created_at, tokens, attachments, tool_calls,\n"
        "    version_index, versions\n"
        "    FROM messages WHERE conversation_id = ?1 ORDER BY created_at ASC",
        read_message, conversation_id);
  });
}

// Empties the conversation but keeps its row, title and pin; the draft is cleared too. The index
// rows go only after the messages are deleted, so a failed delete leaves the messages searchable.
Expected<void> StorageManager::clear_messages(std::string_view conversation_id) {
  return with_connection([&](sqlite::Connection& db) -> Expected<void> {
    auto deleted = db.execute("DELETE FROM messages WHERE conversation_id = ?1", conversation_id);
    if (!deleted) return deleted;
    (void)db.execute("DELETE FROM messages_fts WHERE conversation_id = ?1", conversation_id);
    // Clearing counts as an update, so the emptied conversation moves up in the list.
    const std::int64_t cleared_at = now();
    (void)db.execute("UPDATE conversations SET updated_at = ?1, draft = '' WHERE id = ?2",
                     cleared_at, conversation_id);
    return {};
  });
}

}  // namespace pelko::storage
