// Searching the remembered texts.
#include "core/text.hpp"
#include "storage/fts_query.hpp"
#include "storage/memory_rows.hpp"
#include "storage/storage_manager.hpp"

namespace pelko::storage {

// Searches live memories for the trimmed query as one phrase and answers at most 10, pinned first
// and then the latest updated. The join checks deleted_at itself, so an index row left behind
// cannot bring back a deleted memory.
Expected<std::vector<MemoryEntry>> StorageManager::search_memories(std::string_view query) {
  const std::string_view trimmed = trim_unicode(query);
  // A blank query lists all live memories, without the limit of 10.
  if (trimmed.empty()) return list_memories();
  const std::string expression = phrase_match_expression(trimmed);

  return with_connection([&](sqlite::Connection& db) {
    return sqlite::query_rows<MemoryEntry>(
        db,
        "SELECT m.id, m.kind, m.text, m.created_at, m.updated_at, m.source, m.pinned, "
        "m.deleted_at\n"
        "    FROM memories_fts f\n"
        "    JOIN memories m ON m.id = f.memory_id\n"
        "    WHERE memories_fts MATCH ?1 AND m.deleted_at IS NULL\n"
        "    ORDER BY m.pinned DESC, m.updated_at DESC LIMIT 10",
        read_memory, expression);
  });
}

}  // namespace pelko::storage
