// The store's remembered texts: save, pin, delete, list and forget all.
#include "storage/memory_rows.hpp"
#include "storage/storage_manager.hpp"

namespace pelko::storage {

// Stores remembered texts in memories and mirrors the live ones in memories_fts for searching.
// Deleting one memory only marks its row and removes it from the index, while forgetting all
// removes the rows themselves. read_memory unpacks columns by position for both the listing and
// the search, so their SELECT lists must keep the same order.
Expected<MemoryEntry> read_memory(const sqlite::Statement& row) {
  auto values = row.row<std::string, std::string, std::string, std::int64_t, std::int64_t,
                        std::string, std::int32_t, std::optional<std::int64_t>>();
  if (!values) return fail(values.error());
  auto& [id, kind, text, created_at, updated_at, source, pinned, deleted_at] = *values;
  return MemoryEntry{std::move(id), std::move(kind),   std::move(text), created_at,
                     updated_at,    std::move(source), pinned,          deleted_at};
}

// Inserts or replaces by id, taking all fields from the entry except updated_at. An entry with
// created_at 1000 saved at 5000 is stored with 1000 and 5000, whatever updated_at it carried.
Expected<void> StorageManager::save_memory(const MemoryEntry& entry) {
  return with_connection([&](sqlite::Connection& db) -> Expected<void> {
    const std::int64_t saved_at = now();
    auto written = db.execute(
        "INSERT OR REPLACE INTO memories (id, kind, text, created_at, updated_at, source, pinned, "
        "deleted_at)\n"
        "    VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
        entry.id, entry.kind, entry.text, entry.created_at, saved_at, entry.source, entry.pinned,
        entry.deleted_at);
    if (!written) return written;
    (void)db.execute("DELETE FROM memories_fts WHERE memory_id = ?1", entry.id);
    // An entry saved with deleted_at set stays out of the index; saving the same id again without
    // it makes the memory listed and searchable once more.
    if (!entry.deleted_at) {
      (void)db.execute("INSERT INTO memories_fts(text, memory_id, kind) VALUES (?1, ?2, ?3)",
                       entry.text, entry.id, entry.kind);
    }
    return {};
  });
}

Expected<void> StorageManager::pin_memory(std::string_view id, bool pinned) {
  return with_connection([&](sqlite::Connection& db) {
    return db.execute("UPDATE memories SET pinned = ?1 WHERE id = ?2", pinned ? 1 : 0, id);
  });
}

// The row is kept with a deletion time, and list_memories and search_memories both filter on that
// column. updated_at is not changed.
Expected<void> StorageManager::delete_memory(std::string_view id) {
  return with_connection([&](sqlite::Connection& db) -> Expected<void> {
    const std::int64_t deleted_at = now();
    auto marked = db.execute("UPDATE memories SET deleted_at = ?1 WHERE id = ?2", deleted_at, id);
    if (!marked) return marked;
    (void)db.execute("DELETE FROM memories_fts WHERE memory_id = ?1", id);
    return {};
  });
}

Expected<std::vector<MemoryEntry>> StorageManager::list_memories() {
  return with_connection([](sqlite::Connection& db) {
    return sqlite::query_rows<MemoryEntry>(
        db,
        "SELECT id, kind, text, created_at, updated_at, source, pinned, deleted_at\n"
        "    FROM memories\n"
        "    WHERE deleted_at IS NULL\n"
        "    ORDER BY pinned DESC, updated_at DESC",
        read_memory);
  });
}

// A hard delete that also takes the rows delete_memory had only marked.
Expected<void> StorageManager::forget_all_memories() {
  return with_connection([](sqlite::Connection& db) -> Expected<void> {
    for (const char* sql :
         {"DELETE FROM memories", "DELETE FROM memories_fts", "DELETE FROM memory_embeddings"}) {
      // The first failure ends the loop, so the tables after it are not tried.
      if (auto deleted = db.execute(sql); !deleted) return deleted;
    }
    return {};
  });
}

}  // namespace pelko::storage
