// Memories (soft deletion, pins, forgetting) and the audit log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store_test_support.hpp"

namespace pelko::storage::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Keeps the order of the list, so a comparison with ElementsAre checks the sorting as well as the
// members.
std::vector<std::string> ids_of(const std::vector<MemoryEntry>& memories) {
  std::vector<std::string> ids;
  for (const auto& memory : memories)
    ids.push_back(memory.id);
  return ids;
}

using Memories = StoreFixture;

TEST_F(Memories, SaveStampsUpdatedAtAndReplacesWithOneFullTextRow) {
  // The updated_at of 999 is there to be overwritten: saving stamps the clock's time and keeps the
  // created_at of 42 as given.
  MemoryEntry entry{.id = "k",
                    .kind = "fact",
                    .text = "first",
                    .created_at = 42,
                    .updated_at = 999,
                    .source = "chat"};
  ASSERT_TRUE(store->save_memory(entry));
  clock.advance(100);
  entry.text = "second";
  ASSERT_TRUE(store->save_memory(entry));

  auto listed = store->list_memories().value();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0],
            (MemoryEntry{"k", "fact", "second", 42, kSomeTimeMs + 100, "chat", 0, std::nullopt}));
  // The full-text table has no unique key, so replacing a memory must remove its old row first.
  // Otherwise both "first" and "second" would be found for the same id.
  EXPECT_EQ(count(raw, "SELECT count(*) FROM memories_fts WHERE memory_id = 'k'"), 1);
  EXPECT_EQ(count(raw, "SELECT count(*) FROM memories_fts WHERE text = 'second'"), 1);
}

TEST_F(Memories, PinnedFirstThenNewestAndDeletedOnesHidden) {
  // The three are saved at offsets 0, 1 and 2 ms, and the clock is left at 3.
  for (const char* id : {"a", "b", "c"}) {
    ASSERT_TRUE(store->save_memory({.id = id, .kind = "k", .text = id, .source = "s"}));
    clock.advance(1);
  }
  ASSERT_TRUE(store->pin_memory("a", true));
  // Pinning or deleting an id that doesn't exist counts as success and changes nothing.
  ASSERT_TRUE(store->pin_memory("nobody", true));
  ASSERT_TRUE(store->delete_memory("b"));
  ASSERT_TRUE(store->delete_memory("nobody"));
  // "a" is the oldest but comes first because it is pinned.
  EXPECT_THAT(ids_of(store->list_memories().value()), ElementsAre("a", "c"));
  EXPECT_EQ(count(raw, "SELECT count(*) FROM memories_fts WHERE memory_id = 'b'"), 0);

  clock.advance(50);
  ASSERT_TRUE(store->delete_memory("b"));  // again: the later time wins
  // The offset is the three steps of 1 ms from the loop plus the 50 just added.
  EXPECT_EQ(count(raw, "SELECT deleted_at FROM memories WHERE id = 'b'"), kSomeTimeMs + 53);

  // Saved already deleted: kept, not listed, not indexed.
  ASSERT_TRUE(
      store->save_memory({.id = "d", .kind = "k", .text = "d", .source = "s", .deleted_at = 5}));
  EXPECT_THAT(ids_of(store->list_memories().value()), ElementsAre("a", "c"));
  EXPECT_EQ(count(raw, "SELECT count(*) FROM memories_fts WHERE memory_id = 'd'"), 0);

  // Saving a deleted id again brings it back with a fresh full-text row.
  ASSERT_TRUE(store->save_memory({.id = "b", .kind = "k", .text = "b", .source = "s"}));
  // "b" now carries the time of this save, offset 53, so it sorts ahead of "c" from offset 2 but
  // still behind the pinned "a".
  EXPECT_THAT(ids_of(store->list_memories().value()), ElementsAre("a", "b", "c"));
  EXPECT_EQ(count(raw, "SELECT count(*) FROM memories_fts WHERE memory_id = 'b'"), 1);
}

TEST_F(Memories, ForgetAllEmptiesEveryMemoryTable) {
  // Forgetting in an empty store is a success, not an error.
  EXPECT_TRUE(store->forget_all_memories().has_value());
  ASSERT_TRUE(store->save_memory({.id = "a", .kind = "k", .text = "a", .source = "s"}));
  ASSERT_TRUE(store->save_memory({.id = "b", .kind = "k", .text = "b", .source = "s"}));
  // "b" is only hidden by this, and its row stays in the memories table. Forgetting has to remove
  // such rows as well.
  ASSERT_TRUE(store->delete_memory("b"));
  exec(raw,
       "INSERT INTO memory_embeddings (memory_id, vector, model_id, dimension) "
       "VALUES ('a', x'0102', 'e', 2)");
  ASSERT_TRUE(store->forget_all_memories());
  for (const char* table : {"memories", "memories_fts", "memory_embeddings"}) {
    EXPECT_EQ(count(raw, std::string("SELECT count(*) FROM ") + table), 0) << table;
  }
}

TEST_F(Memories, RowsThatDoNotReadAreLeftOut) {
  ASSERT_TRUE(store->save_memory({.id = "good", .kind = "k", .text = "t", .source = "s"}));
  // Neither row fits the entry's types: one has a BLOB as its kind, the other a fractional pin.
  // Listing skips them and still succeeds, so one bad row can't hide the good ones.
  exec(raw,
       "INSERT INTO memories (id, kind, text, created_at, updated_at, source, pinned) VALUES "
       "('blob', CAST('k' AS BLOB), 't', 1, 1, 's', 0),"
       "('real-pin', 'k', 't', 1, 1, 's', 0.5)");
  EXPECT_THAT(ids_of(store->list_memories().value()), ElementsAre("good"));
}

using AuditLog = StoreFixture;

TEST_F(AuditLog, AppendListNewestFirstAndClearWithRisingIds) {
  auto first = store->save_audit_log("search", "q=milk", "ok", std::nullopt);
  clock.advance(5);
  auto second = store->save_audit_log("open", "", "error", "denied");
  ASSERT_TRUE(first.has_value() && second.has_value());

  auto listed = store->list_audit_logs(10).value();
  // The detail text is optional, and a missing one comes back as nullopt rather than as an empty
  // string.
  EXPECT_EQ(listed, (std::vector<AuditLogEntry>{
                        {*second, kSomeTimeMs + 5, "open", "", "error", "denied"},
                        {*first, kSomeTimeMs, "search", "q=milk", "ok", std::nullopt}}));
  EXPECT_THAT(store->list_audit_logs(1).value(), ElementsAre(listed[0]));
  EXPECT_THAT(store->list_audit_logs(0).value(), IsEmpty());

  ASSERT_TRUE(store->clear_audit_logs());
  EXPECT_THAT(store->list_audit_logs(10).value(), IsEmpty());
  // Clearing must not restart the ids. A plain integer key in SQLite would begin at 1 again once
  // the table is empty, and an old id would then name a new entry.
  EXPECT_GT(store->save_audit_log("t", "p", "s", std::nullopt).value(), *second);
}

TEST_F(AuditLog, ABlobStatusLeavesOnlyThatRowOut) {
  store->save_audit_log("good", "p", "ok", std::nullopt);
  // SQLite accepts the BLOB in the status column, so the problem only shows when the row is read
  // back.
  exec(raw,
       "INSERT INTO audit_logs (timestamp, tool_name, params_summary, status) "
       "VALUES (1, 'bad', 'p', CAST('ok' AS BLOB))");
  auto listed = store->list_audit_logs(10).value();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].tool_name, "good");
}

}  // namespace
}  // namespace pelko::storage::testing
