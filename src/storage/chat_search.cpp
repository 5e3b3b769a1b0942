// The store's chat search over titles and messages.
#include <algorithm>
#include <string>

#include "core/text.hpp"
#include "storage/fts_query.hpp"
#include "storage/storage_manager.hpp"

namespace pelko::storage {
namespace {

// Finds chats by text in two passes that share one match expression: search_chats collects message
// hits first, newest message first, and then appends title hits. The two row readers unpack their
// SELECT's columns by position, so a change to the SQL needs the same change in its reader. A
// conversation can appear several times through its messages and once more through its title.
Expected<ChatSearchResult> read_message_hit(const sqlite::Statement& row) {
  auto values =
      row.row<std::string, std::string, std::string, std::string, std::string, std::int64_t>();
  if (!values) return fail(values.error());
  auto& [conversation_id, message_id, title, content, role, updated_at] = *values;
  // Content of 120 bytes is kept whole; 121 bytes are cut to at most 117, and the three dots bring
  // that back to 120.
  return ChatSearchResult{.conversation_id = std::move(conversation_id),
                          .message_id = std::move(message_id),
                          .title = std::move(title),
                          .preview = preview_text(content, 120, 117),
                          .role = std::move(role),
                          .updated_at = updated_at};
}

// Leaves message_id and role absent, and has_title_hit tells the two kinds of hit apart by the
// absent message_id.
Expected<ChatSearchResult> read_title_hit(const sqlite::Statement& row) {
  auto values = row.row<std::string, std::string, std::int64_t, std::string>();
  if (!values) return fail(values.error());
  auto& [conversation_id, title, updated_at, newest_content] = *values;
  return ChatSearchResult{.conversation_id = std::move(conversation_id),
                          .title = std::move(title),
                          .preview = preview_text(newest_content, 100, 97),
                          .updated_at = updated_at};
}

// Message hits do not count, so a conversation already found through its messages still gets its
// title hit.
bool has_title_hit(const std::vector<ChatSearchResult>& hits, const std::string& conversation_id) {
  return std::any_of(hits.begin(), hits.end(), [&](const ChatSearchResult& hit) {
    return !hit.message_id && hit.conversation_id == conversation_id;
  });
}

}  // namespace

Expected<std::vector<ChatSearchResult>> StorageManager::search_chats(std::string_view query) {
  const std::string_view trimmed = trim_unicode(query);
  // A blank query answers an empty list here, before an empty phrase could reach MATCH.
  if (trimmed.empty()) return std::vector<ChatSearchResult>{};
  const std::string expression = phrase_match_expression(trimmed);

  return with_connection([&](sqlite::Connection& db) -> Expected<std::vector<ChatSearchResult>> {
    auto hits = sqlite::query_rows<ChatSearchResult>(
        db,
        "SELECT m.conversation_id, m.id, c.title, m.content, m.role, c.updated_at\n"
        "    FROM messages_fts f\n"
        "    JOIN messages m ON m.id = f.message_id\n"
        "    JOIN conversations c ON c.id = m.conversation_id\n"
        "    WHERE messages_fts MATCH ?1\n"
        "    ORDER BY m.created_at DESC LIMIT 15",
        read_message_hit, expression);
    if (!hits) return hits;
    auto title_hits = sqlite::query_rows<ChatSearchResult>(
        db,
        "SELECT c.id, c.title, c.updated_at,\n"
        "    COALESCE((SELECT m.content FROM messages m WHERE m.conversation_id = c.id "
        "ORDER BY m.created_at DESC LIMIT 1), 'Empty chat')\n"
        "    FROM conversations_fts f\n"
        "    JOIN conversations c ON c.id = f.conversation_id\n"
        "    WHERE conversations_fts MATCH ?1\n"
        "    LIMIT 5",
        read_title_hit, expression);
    if (!title_hits) return title_hits;  // the message hits are dropped too
    for (auto& hit : *title_hits) {
      // Keeps one title hit per conversation even if conversations_fts holds several rows for it.
      // The list stays at 15 + 5 = 20 hits or fewer, so a linear scan is enough.
      if (!has_title_hit(*hits, hit.conversation_id)) hits->push_back(std::move(hit));
    }
    return hits;
  });
}

}  // namespace pelko::storage
