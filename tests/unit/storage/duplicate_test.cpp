// Copying a conversation with its messages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store_test_support.hpp"

namespace pelko::storage::testing {
namespace {

using ::testing::ElementsAre;

// Seeds one source conversation that is pinned, has a draft and holds three messages, so a test
// can tell what a copy takes over from what it leaves behind.
struct Duplicate : StoreFixture {
  void SetUp() override {
    ASSERT_TRUE(store->create_conversation("src", "Plans", "model-x"));
    ASSERT_TRUE(store->pin_conversation("src", true));
    ASSERT_TRUE(store->save_draft("src", "unsent"));
    // The messages are saved in the order 30, 10, 20, which differs from their created_at order. A
    // copy that followed insertion order would number m30 first and fail the id checks.
    for (std::int64_t created_at : {30, 10, 20}) {
      ASSERT_TRUE(store->save_message({.id = "m" + std::to_string(created_at),
                                       .conversation_id = "src",
                                       .role = "user",
                                       .content = "note " + std::to_string(created_at),
                                       .created_at = created_at}));
    }
  }

  // id, created_at and the nullable columns as stored, in created_at order.
  std::vector<std::string> stored_messages(const std::string& conversation) {
    // In SQL, joining with NULL gives NULL for the whole string, so each nullable column goes
    // through COALESCE. The word NULL in the result means a stored NULL, while an empty versions
    // value shows up as nothing after the last space.
    auto statement = raw.prepare(
        "SELECT id || ' ' || created_at || ' ' || content || ' ' || "
        "COALESCE(tokens, 'NULL') || ' ' || COALESCE(version_index, 'NULL') || ' ' || "
        "COALESCE(versions, 'NULL') FROM messages WHERE conversation_id = ?1 "
        "ORDER BY created_at, id");
    EXPECT_TRUE(statement && statement->bind_all(conversation));
    return sqlite::collect_rows<std::string>(
        *statement, [](const sqlite::Statement& row) { return row.column<std::string>(0); });
  }
};

TEST_F(Duplicate, CopiesMessagesInOrderUnderNewIdsWithTheirFullTextRows) {
  // Moves the clock away from the time the fixture was seeded at, so the copy's timestamps can't
  // be mistaken for the source's.
  clock.set(kSomeTimeMs + 5000);
  auto copy = store->duplicate_conversation("src", "dst");
  ASSERT_TRUE(copy.has_value()) << copy.error();
  // The returned value has no preview, although the listing further down does find one for the
  // same conversation.
  EXPECT_EQ(*copy, (Conversation{"dst", "Plans (Copy)", kSomeTimeMs + 5000, kSomeTimeMs + 5000,
                                 "model-x", 0, "", std::nullopt}));

  const std::string stamp = std::to_string(kSomeTimeMs + 5000);
  // Ids are the copy time in milliseconds plus a number that counts from 1 in created_at order, so
  // m10 becomes -1 and m30 becomes -3. The messages keep their created_at of 10, 20 and 30, while
  // the conversation gets the time of the copy.
  EXPECT_THAT(stored_messages("dst"), ElementsAre("msg-copy-" + stamp + "-1 10 note 10 NULL 1 ",
                                                  "msg-copy-" + stamp + "-2 20 note 20 NULL 1 ",
                                                  "msg-copy-" + stamp + "-3 30 note 30 NULL 1 "));
  EXPECT_EQ(count(raw,
                  "SELECT count(*) FROM messages_fts WHERE conversation_id = 'dst' AND "
                  "message_id LIKE 'msg-copy-%'"),
            3);
  EXPECT_EQ(count(raw,
                  "SELECT count(*) FROM conversations_fts WHERE conversation_id = 'dst' AND "
                  "title = 'Plans (Copy)'"),
            1);

  // Listed like any conversation: unpinned, no draft, the source's newest preview.
  const auto listed = store->list_conversations().value();
  const auto found = std::find_if(listed.begin(), listed.end(),
                                  [](const Conversation& c) { return c.id == "dst"; });
  ASSERT_NE(found, listed.end());
  EXPECT_EQ(found->pinned, 0);
  EXPECT_EQ(found->draft, "");
  EXPECT_EQ(found->last_preview, "note 30");

  // The suffix is added to whatever title the source has, even one that already ends in it.
  auto copy_of_copy = store->duplicate_conversation("dst", "dst2");
  ASSERT_TRUE(copy_of_copy.has_value());
  EXPECT_EQ(copy_of_copy->title, "Plans (Copy) (Copy)");
}

TEST_F(Duplicate, UnreadableRowsAreSkippedWithoutANumberAndNullsStayNull) {
  // SQLite keeps a BLOB as a BLOB in a TEXT column, so m20 no longer reads as a message. The NULLs
  // in m30 are valid values and must not stop it from being copied.
  exec(raw,
       "UPDATE messages SET versions = CAST('v' AS BLOB) WHERE id = 'm20';"
       "UPDATE messages SET tokens = NULL, version_index = NULL, versions = NULL "
       "WHERE id = 'm30';");
  auto copy = store->duplicate_conversation("src", "dst");
  ASSERT_TRUE(copy.has_value());
  const std::string stamp = std::to_string(kSomeTimeMs);
  // m20 uses up no number, so m30 becomes -2 and not -3. Its NULLs are written explicitly, as
  // otherwise the column defaults 1 and '' would appear in the copy.
  EXPECT_THAT(stored_messages("dst"),
              ElementsAre("msg-copy-" + stamp + "-1 10 note 10 NULL 1 ", "msg-copy-" + stamp +
                                                                             "-2 30 note 30 NULL "
                                                                             "NULL NULL"));
}

TEST_F(Duplicate, MissingSourceOrTakenIdWritesNothing) {
  const auto conversations_before = count(raw, "SELECT count(*) FROM conversations");
  const auto messages_before = count(raw, "SELECT count(*) FROM messages");
  const auto titles_before = count(raw, "SELECT count(*) FROM conversations_fts");

  auto missing = store->duplicate_conversation("nope", "dst");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), "Query returned no rows");

  // The source exists here, so the call gets as far as inserting the conversation row and fails on
  // its primary key.
  auto taken = store->duplicate_conversation("src", "src");
  ASSERT_FALSE(taken.has_value());
  EXPECT_EQ(taken.error(), "UNIQUE constraint failed: conversations.id");

  // The title index is counted as well, because a full-text table has no unique key and would
  // accept a stray row without an error.
  EXPECT_EQ(count(raw, "SELECT count(*) FROM conversations"), conversations_before);
  EXPECT_EQ(count(raw, "SELECT count(*) FROM messages"), messages_before);
  EXPECT_EQ(count(raw, "SELECT count(*) FROM conversations_fts"), titles_before);
}

TEST_F(Duplicate, TwoCopiesInTheSameMillisecondKeepEveryMessage) {
  // The clock stands still: both copies read the same millisecond.
  auto first = store->duplicate_conversation("src", "copy-a");
  // Message ids are primary keys built from the millisecond, so a second copy with the same stamp
  // would ask for ids that are taken. It uses the next millisecond instead, as the expected ids
  // below show.
  auto second = store->duplicate_conversation("src", "copy-b");
  ASSERT_TRUE(first.has_value());
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(stored_messages("copy-a").size(), 3u);
  EXPECT_EQ(stored_messages("copy-b").size(), 3u);

  // Search finds each copied message once, in the conversation it belongs to.
  auto hits = store->search_chats("note 20");
  ASSERT_TRUE(hits.has_value());
  std::vector<std::string> found;
  for (const auto& hit : *hits) {
    // A hit need not carry a message id, and those without one are passed over.
    if (hit.message_id) found.push_back(hit.conversation_id + " " + *hit.message_id);
  }
  // The order of search hits is not what this test is about, so they are sorted before comparing.
  std::sort(found.begin(), found.end());
  const std::string stamp = std::to_string(kSomeTimeMs);
  const std::string next_stamp = std::to_string(kSomeTimeMs + 1);
  EXPECT_THAT(found, ElementsAre("copy-a msg-copy-" + stamp + "-2",
                                 "copy-b msg-copy-" + next_stamp + "-2", "src m20"));
}

TEST_F(Duplicate, AFailedMessageWriteLeavesNoFullTextRow) {
  // Another program's message already holds the id the copy will use.
  exec(raw,
       "INSERT INTO conversations (id, title, created_at, updated_at, model) VALUES "
       "('other', 'o', 1, 1, 'm');"
       "INSERT INTO messages (id, conversation_id, role, content, created_at) VALUES ('msg-copy-" +
           std::to_string(kSomeTimeMs) + "-2', 'other', 'user', 'unrelated', 1);");
  // The taken id is the one "note 20" would get. The store doesn't move to another stamp for it:
  // the call still succeeds and only that message is left out. A full-text row for it would make
  // search return a message the copy doesn't have.
  auto copy = store->duplicate_conversation("src", "dst");
  ASSERT_TRUE(copy.has_value());
  EXPECT_EQ(stored_messages("dst").size(), 2u);
  EXPECT_EQ(count(raw, "SELECT count(*) FROM messages_fts WHERE conversation_id = 'dst'"), 2);
}

}  // namespace
}  // namespace pelko::storage::testing
