// The store's conversations: create, list, rename, pin, drafts and delete.
#include <string>

#include "storage/conversation_rows.hpp"
#include "storage/storage_manager.hpp"

namespace pelko::storage {

// Keeps the conversations table and its title index, conversations_fts, in step. The table is the
// authority: errors on it reach the caller, while results of index writes are dropped, so a
// conversation can exist without being found by title. insert_conversation takes an open
// connection because its callers already run inside with_connection or with_state. Listing order
// follows pinned and updated_at, so a method that writes either one also moves the conversation in
// the list.
Expected<Conversation> insert_conversation(sqlite::Connection& db, std::string_view id,
                                           std::string_view title, std::string_view model,
                                           std::int64_t now) {
  auto inserted = db.execute(
      "INSERT INTO conversations (id, title, created_at, updated_at, model, pinned, draft)\n"
      "    VALUES (?1, ?2, ?3, ?4, ?5, 0, '')",
      id, title, now, now, model);
  if (!inserted) return fail(inserted.error());
  (void)db.execute("INSERT INTO conversations_fts(title, conversation_id) VALUES (?1, ?2)", title,
                   id);
  // Built from the arguments instead of being read back. The fields left out keep their defaults,
  // pinned 0 and an empty draft, which match the literals in the INSERT; last_preview is absent as
  // the new row is returned without looking for messages.
  return Conversation{.id = std::string(id),
                      .title = std::string(title),
                      .created_at = now,
                      .updated_at = now,
                      .model = std::string(model)};
}

namespace {

Expected<Conversation> read_conversation(const sqlite::Statement& row) {
  auto values = row.row<std::string, std::string, std::int64_t, std::int64_t, std::string,
                        std::int32_t, std::string, std::optional<std::string>>();
  if (!values) return fail(values.error());
  auto& [id, title, created_at, updated_at, model, pinned, draft, last_preview] = *values;
  // Filled by position, so the order here must follow the field order of Conversation.
  return Conversation{std::move(id),    std::move(title),       created_at,
                      updated_at,       std::move(model),       pinned,
                      std::move(draft), std::move(last_preview)};
}

}  // namespace

Expected<Conversation> StorageManager::create_conversation(std::string_view id,
                                                           std::string_view title,
                                                           std::string_view model) {
  const std::int64_t created_at = now();
  return with_connection([&](sqlite::Connection& db) {
    return insert_conversation(db, id, title, model, created_at);
  });
}

// Pinned conversations come first, then the most recently updated. The subquery yields NULL for a
// conversation without messages, which becomes an absent last_preview.
Expected<std::vector<Conversation>> StorageManager::list_conversations() {
  return with_connection([](sqlite::Connection& db) {
    return sqlite::query_rows<Conversation>(
        db,
        "SELECT c.id, c.title, c.created_at, c.updated_at, c.model,\n"
        "    COALESCE(c.pinned, 0), COALESCE(c.draft, ''),\n"
        "    (SELECT m.content FROM messages m WHERE m.conversation_id = c.id "
        "ORDER BY m.created_at DESC LIMIT 1) as last_preview\n"
        "    FROM conversations c\n"
        "    ORDER BY c.pinned DESC, c.updated_at DESC",
        read_conversation);
  });
}

// Counts as an update, so the conversation moves up among those with the same pin state. The index
// row is replaced by a delete and an insert, and only after the table has taken the new title.
Expected<void> StorageManager::rename_conversation(std::string_view id, std::string_view title) {
  return with_connection([&](sqlite::Connection& db) -> Expected<void> {
    const std::int64_t updated_at = now();
    auto updated = db.execute("UPDATE conversations SET title = ?1, updated_at = ?2 WHERE id = ?3",
                              title, updated_at, id);
    if (!updated) return updated;
    (void)db.execute("DELETE FROM conversations_fts WHERE conversation_id = ?1", id);
    (void)db.execute("INSERT INTO conversations_fts(title, conversation_id) VALUES (?1, ?2)", title,
                     id);
    return {};
  });
}

// Leaves updated_at alone, so an unpinned conversation goes back to the place its last update
// gives it.
Expected<void> StorageManager::pin_conversation(std::string_view id, bool pinned) {
  return with_connection([&](sqlite::Connection& db) {
    return db.execute("UPDATE conversations SET pinned = ?1 WHERE id = ?2", pinned ? 1 : 0, id);
  });
}

// Does not touch updated_at either, so saving a draft does not reorder the list.
Expected<void> StorageManager::save_draft(std::string_view id, std::string_view draft) {
  return with_connection([&](sqlite::Connection& db) {
    return db.execute("UPDATE conversations SET draft = ?1 WHERE id = ?2", draft, id);
  });
}

Expected<void> StorageManager::delete_conversation(std::string_view id) {
  return with_connection([&](sqlite::Connection& db) -> Expected<void> {
    (void)db.execute("DELETE FROM messages_fts WHERE conversation_id = ?1", id);
    (void)db.execute("DELETE FROM conversations_fts WHERE conversation_id = ?1", id);
    // Messages go before the conversation row. If this delete fails, the method returns with that
    // row still in place, so the conversation stays listed and the delete can be asked for again.
    if (auto messages = db.execute("DELETE FROM messages WHERE conversation_id = ?1", id);
        !messages) {
      return messages;
    }
    return db.execute("DELETE FROM conversations WHERE id = ?1", id);
  });
}

}  // namespace pelko::storage
