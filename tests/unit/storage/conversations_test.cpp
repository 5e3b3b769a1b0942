// Conversations and their messages, with the full-text rows kept beside them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store_test_support.hpp"

namespace pelko::storage::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The tests change conversations and messages through the store and check the result twice:
// through the store's own reads, and through raw, a second connection to the database that counts
// rows and full-text entries directly. That connection also plants rows and values that the
// store's own calls would not write. Time moves only when a test advances the clock, so an exact
// updated_at shows which calls renew it.
struct ChatFixture : StoreFixture {
  // The arguments are pasted into the SQL unescaped, so pass only plain names and ids without
  // quotes.
  std::int64_t fts_rows(const std::string& table, const std::string& column,
                        const std::string& id) {
    return count(raw, "SELECT count(*) FROM " + table + " WHERE " + column + " = '" + id + "'");
  }
  std::vector<std::string> listed_ids() {
    std::vector<std::string> ids;
    // The result needs a name: looping straight over value() of a temporary would leave the loop
    // reading a destroyed list. value() also throws if the listing failed, which fails the test.
    const auto listed = store->list_conversations();
    for (const auto& conversation : listed.value()) {
      ids.push_back(conversation.id);
    }
    return ids;
  }
  MessageRecord message(std::string id, std::string conversation, std::string content,
                        std::int64_t created_at) {
    return {.id = std::move(id),
            .conversation_id = std::move(conversation),
            .role = "user",
            .content = std::move(content),
            .created_at = created_at};
  }
};

using Conversations = ChatFixture;

TEST_F(Conversations, CreateAnswersWhatItWroteAndAnExistingIdIsRefused) {
  auto created = store->create_conversation("c1", "Trip", "small-model");
  ASSERT_TRUE(created.has_value());
  // Both stamps equal the unmoved clock, and a new conversation is unpinned, with an empty draft
  // and no preview.
  EXPECT_EQ(*created, (Conversation{"c1", "Trip", kSomeTimeMs, kSomeTimeMs, "small-model", 0, "",
                                    std::nullopt}));
  EXPECT_EQ(store->list_conversations().value(), std::vector<Conversation>{*created});

  auto again = store->create_conversation("c1", "Other", "m");
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error(), "UNIQUE constraint failed: conversations.id");
  EXPECT_EQ(count(raw, "SELECT count(*) FROM conversations"), 1);
  // The refused create must not leave a second title row in the index.
  EXPECT_EQ(fts_rows("conversations_fts", "conversation_id", "c1"), 1);
}

TEST_F(Conversations, ListingPutsPinnedFirstThenNewestWithTheNewestMessageAsPreview) {
  EXPECT_THAT(listed_ids(), IsEmpty());
  store->create_conversation("old-pinned", "a", "m");
  clock.advance(10);
  store->create_conversation("newer-pinned", "b", "m");
  clock.advance(10);
  store->create_conversation("plain", "c", "m");
  clock.advance(10);
  store->create_conversation("newest", "d", "m");
  ASSERT_TRUE(store->pin_conversation("old-pinned", true));
  ASSERT_TRUE(store->pin_conversation("newer-pinned", true));
  // The pinned pair comes first although "newest" is 30 ms younger than "old-pinned"; within each
  // group the later updated_at leads.
  EXPECT_THAT(listed_ids(), ElementsAre("newer-pinned", "old-pinned", "newest", "plain"));

  // The preview is the message with the greatest created_at, whole, even when
  // it was saved first.
  const std::string long_text(300, 'x');
  clock.advance(10);
  // The message stamped 900 is saved before the one stamped 100, so a preview taken from the last
  // save would show "early".
  ASSERT_TRUE(store->save_message(message("m-late", "plain", long_text, 900)));
  ASSERT_TRUE(store->save_message(message("m-early", "plain", "early", 100)));
  // Saving renewed its updated_at: first among the unpinned.
  EXPECT_THAT(listed_ids(), ElementsAre("newer-pinned", "old-pinned", "plain", "newest"));
  auto listed = store->list_conversations().value();
  // Index 2 is "plain", behind the two pinned ones; index 3 is "newest", which has no messages and
  // so no preview.
  EXPECT_EQ(listed[2].last_preview, long_text);
  EXPECT_EQ(listed[3].last_preview, std::nullopt);

  ASSERT_TRUE(store->pin_conversation("old-pinned", false));
  EXPECT_EQ(count(raw, "SELECT pinned FROM conversations WHERE id = 'old-pinned'"), 0);
  EXPECT_EQ(count(raw, "SELECT pinned FROM conversations WHERE id = 'newer-pinned'"), 1);
}

TEST_F(Conversations, RenameRenewsAndReindexesPinAndDraftDoNot) {
  store->create_conversation("c", "Old title", "m");
  clock.advance(500);
  ASSERT_TRUE(store->rename_conversation("c", "New title"));
  ASSERT_TRUE(store->rename_conversation("ghost", "Nobody"));  // succeeds, adds a title row
  EXPECT_EQ(count(raw,
                  "SELECT count(*) FROM conversations_fts WHERE conversation_id = 'c' AND "
                  "title = 'New title'"),
            1);
  // Renaming replaces the title row, so the old title can no longer be found.
  EXPECT_EQ(fts_rows("conversations_fts", "conversation_id", "c"), 1);
  EXPECT_EQ(fts_rows("conversations_fts", "conversation_id", "ghost"), 1);

  // This second step exposes an unwanted renewal: if pinning or drafting touched updated_at, it
  // would read +1000 below instead of +500.
  clock.advance(500);
  ASSERT_TRUE(store->pin_conversation("c", true));
  ASSERT_TRUE(store->save_draft("c", "half a thought"));
  // Pinning or drafting an unknown id succeeds but creates no conversation, so the listing still
  // holds one.
  ASSERT_TRUE(store->pin_conversation("ghost", true));
  ASSERT_TRUE(store->save_draft("ghost", "x"));
  auto listed = store->list_conversations().value();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].title, "New title");
  EXPECT_EQ(listed[0].updated_at, kSomeTimeMs + 500);
  EXPECT_EQ(listed[0].pinned, 1);
  EXPECT_EQ(listed[0].draft, "half a thought");
}

TEST_F(Conversations, DeleteRemovesMessagesAndEveryFullTextRow) {
  store->create_conversation("gone", "Gone", "m");
  store->create_conversation("kept", "Kept", "m");
  store->save_message(message("g1", "gone", "a", 1));
  store->save_message(message("k1", "kept", "b", 1));
  ASSERT_TRUE(store->delete_conversation("gone"));
  // Deleting an unknown id is a success too, and removes nothing.
  ASSERT_TRUE(store->delete_conversation("nobody"));

  EXPECT_THAT(listed_ids(), ElementsAre("kept"));
  EXPECT_EQ(count(raw, "SELECT count(*) FROM messages"), 1);
  EXPECT_EQ(fts_rows("messages_fts", "conversation_id", "gone"), 0);
  EXPECT_EQ(fts_rows("conversations_fts", "conversation_id", "gone"), 0);
  EXPECT_EQ(fts_rows("messages_fts", "conversation_id", "kept"), 1);
}

TEST_F(Conversations, ForeignKeysCascadeOnTheStoresConnection) {
  store->create_conversation("c", "t", "m");
  store->save_message(message("m", "c", "x", 1));
  ASSERT_TRUE(store->save_memory({.id = "k", .kind = "k", .text = "t", .source = "s"}));
  exec(raw,
       "INSERT INTO memory_embeddings (memory_id, vector, model_id, dimension) "
       "VALUES ('k', x'00', 'e', 1)");
  // Replacing a memory row deletes the old one first, and with it its vector.
  ASSERT_TRUE(store->save_memory({.id = "k", .kind = "k", .text = "t2", .source = "s"}));
  EXPECT_EQ(count(raw, "SELECT count(*) FROM memory_embeddings"), 0);

  auto orphan = store->save_message(message("o", "no-such-conversation", "x", 1));
  ASSERT_FALSE(orphan.has_value());
  EXPECT_EQ(orphan.error(), "FOREIGN KEY constraint failed");
  // The index row must fail together with the message, or search would hold an entry without a
  // message.
  EXPECT_EQ(count(raw, "SELECT count(*) FROM messages_fts WHERE message_id = 'o'"), 0);
}

TEST_F(Conversations, RowsThatDoNotReadAreLeftOut) {
  store->create_conversation("good", "Good", "m");
  // Each row is spoiled in one column: a blob title, a text stamp, bytes that are not UTF-8 (c3
  // needs a continuation byte and 28 is none), and a pin of 2 to the power 32, which would look
  // like 0 if cut to 32 bits. The listing skips these rows and still succeeds.
  exec(raw,
       "INSERT INTO conversations (id, title, created_at, updated_at, model) VALUES "
       "('blob-title', CAST('t' AS BLOB), 1, 1, 'm'),"
       "('text-stamp', 't', 1, 'yesterday', 'm'),"
       "('bad-utf8', CAST(x'c328' AS TEXT), 1, 1, 'm'),"
       "('huge-pin', 't', 1, 1, 'm');"
       "UPDATE conversations SET pinned = 4294967296 WHERE id = 'huge-pin';");
  EXPECT_THAT(listed_ids(), ElementsAre("good"));
}

using Messages = ChatFixture;

TEST_F(Messages, SavedInAnyOrderReadOldestFirstWithDefaults) {
  store->create_conversation("c", "t", "m");
  ASSERT_TRUE(store->save_message(message("m30", "c", "thirty", 30)));
  ASSERT_TRUE(store->save_message(message("m10", "c", "ten", 10)));
  // The optional fields are filled in here, so comparing the whole record proves that they survive
  // the round trip.
  MessageRecord full{.id = "m20",
                     .conversation_id = "c",
                     .role = "assistant",
                     .content = "twenty",
                     .created_at = 20,
                     .tokens = 7,
                     .attachments = "[]",
                     .tool_calls = "{}",
                     .version_index = 3,
                     .versions = "[\"a\"]"};
  ASSERT_TRUE(store->save_message(full));

  auto messages = store->get_messages("c").value();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].id, "m10");
  EXPECT_EQ(messages[1], full);
  EXPECT_EQ(messages[2].id, "m30");
  // Absent version fields are saved as 1 and ""; the other optionals stay absent.
  EXPECT_EQ(messages[0].version_index, 1);
  EXPECT_EQ(messages[0].versions, "");
  EXPECT_EQ(messages[0].tokens, std::nullopt);
  EXPECT_EQ(messages[0].attachments, std::nullopt);
  EXPECT_EQ(messages[0].tool_calls, std::nullopt);
  EXPECT_THAT(store->get_messages("nobody").value(), IsEmpty());
}

TEST_F(Messages, SavingAnIdAgainReplacesAndMovesItWithOneFullTextRow) {
  store->create_conversation("a", "t", "m");
  store->create_conversation("b", "t", "m");
  ASSERT_TRUE(store->save_message(message("m", "a", "first", 1)));
  clock.advance(1000);
  // The same id now names another conversation, so the message must leave "a" in the table and in
  // the index alike.
  ASSERT_TRUE(store->save_message(message("m", "b", "second", 1)));

  EXPECT_THAT(store->get_messages("a").value(), IsEmpty());
  EXPECT_EQ(store->get_messages("b").value().at(0).content, "second");
  EXPECT_EQ(count(raw,
                  "SELECT count(*) FROM messages_fts WHERE message_id = 'm' AND "
                  "conversation_id = 'b' AND content = 'second'"),
            1);
  EXPECT_EQ(fts_rows("messages_fts", "message_id", "m"), 1);
  // Losing a message does not renew "a"; only the conversation that was saved into moves forward.
  EXPECT_EQ(count(raw, "SELECT updated_at FROM conversations WHERE id = 'a'"), kSomeTimeMs);
  EXPECT_EQ(count(raw, "SELECT updated_at FROM conversations WHERE id = 'b'"), kSomeTimeMs + 1000);
}

TEST_F(Messages, UnreadableColumnsFollowTheirReadingRules) {
  store->create_conversation("c", "t", "m");
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(store->save_message(message("m" + std::to_string(i), "c", "ok", i)));
  }
  // A bad version_index falls back to 1 and a bad versions reads as absent, so m0 and m1 stay. Bad
  // content or a bad tokens value drops the whole message, so m2 and m3 are missing below.
  exec(raw,
       "UPDATE messages SET version_index = 'two' WHERE id = 'm0';"
       "UPDATE messages SET versions = 5 WHERE id = 'm1';"  // TEXT affinity keeps '5' text
       "UPDATE messages SET versions = CAST('v' AS BLOB) WHERE id = 'm1';"
       "UPDATE messages SET content = CAST(x'ff' AS TEXT) WHERE id = 'm2';"
       "UPDATE messages SET tokens = 'many' WHERE id = 'm3';");
  auto messages = store->get_messages("c").value();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].id, "m0");
  EXPECT_EQ(messages[0].version_index, 1);
  EXPECT_EQ(messages[1].id, "m1");
  EXPECT_EQ(messages[1].versions, std::nullopt);
}

TEST_F(Messages, ClearEmptiesMessagesIndexAndDraftAndRenews) {
  store->create_conversation("c", "t", "m");
  store->save_message(message("m1", "c", "a", 1));
  store->save_draft("c", "draft");
  clock.advance(777);
  ASSERT_TRUE(store->clear_messages("c"));
  // Clearing an unknown conversation succeeds as well.
  ASSERT_TRUE(store->clear_messages("nobody"));

  EXPECT_THAT(store->get_messages("c").value(), IsEmpty());
  EXPECT_EQ(fts_rows("messages_fts", "conversation_id", "c"), 0);
  // The conversation itself outlives the clearing, with an empty draft and a renewed stamp.
  auto listed = store->list_conversations().value();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].draft, "");
  EXPECT_EQ(listed[0].updated_at, kSomeTimeMs + 777);
}

}  // namespace
}  // namespace pelko::storage::testing
