// Full-text search of chats and memories.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store_test_support.hpp"

namespace pelko::storage::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The helpers use ASSERT, which leaves only the helper and not the calling test. The failure is
// still recorded, but the test runs on.
struct SearchFixture : StoreFixture {
  void add_conversation(const std::string& id, const std::string& title) {
    ASSERT_TRUE(store->create_conversation(id, title, "model").has_value());
  }
  // Messages share created_at 1 unless told otherwise, so a test that checks newest-first order
  // must pass its own times.
  void add_message(const std::string& conversation, const std::string& id,
                   const std::string& content, std::int64_t created_at = 1,
                   const std::string& role = "user") {
    auto saved = store->save_message({.id = id,
                                      .conversation_id = conversation,
                                      .role = role,
                                      .content = content,
                                      .created_at = created_at});
    ASSERT_TRUE(saved.has_value()) << saved.error();
  }
  void add_memory(const std::string& id, const std::string& text, std::int32_t pinned = 0) {
    // No time is given here. Tests that depend on the order of memories move the fixture's clock
    // between calls.
    ASSERT_TRUE(store->save_memory(
        {.id = id, .kind = "fact", .text = text, .source = "chat", .pinned = pinned}));
  }
};

// Text that FTS5 would read as query syntax if it were not quoted.
struct Hostile {
  // Becomes the suffix of the test's name, so it must be unique in the list and hold only letters,
  // digits and underscores.
  const char* name;
  std::string query;
};

// GoogleTest finds this by argument type and uses it in its messages. Without it the raw query
// bytes, some of them not valid text, would be printed.
void PrintTo(const Hostile& h, std::ostream* out) {
  *out << h.name;
}

class HostileSearch : public SearchFixture, public ::testing::WithParamInterface<Hostile> {};

// Asserts success only, not which rows are found. The stored texts hold operators, quotes and
// brackets themselves, so the queries run against content that resembles them.
TEST_P(HostileSearch, NeverErrorsInEitherSearch) {
  add_conversation("c", "Groceries NOT x");
  add_message("c", "m", "buy milk (a b) NEAR content: \"quoted\" -x *");
  add_memory("k", "milk is in the fridge");

  auto chats = store->search_chats(GetParam().query);
  EXPECT_TRUE(chats.has_value()) << chats.error();
  auto memories = store->search_memories(GetParam().query);
  EXPECT_TRUE(memories.has_value()) << memories.error();
}

// The query with a NUL needs its explicit length of 5, or the string would end after "mi". The
// ideographic space is a query that counts as blank, so it takes the path without a search.
INSTANTIATE_TEST_SUITE_P(
    Inputs, HostileSearch,
    ::testing::Values(Hostile{"star", "*"}, Hostile{"quote", "\""}, Hostile{"inner_quote", "a\"b"},
                      Hostile{"not", "NOT x"}, Hostile{"minus", "-x"}, Hostile{"near", "NEAR(a b)"},
                      Hostile{"column_filter", "{content}: milk"}, Hostile{"open_paren", "("},
                      Hostile{"nul", std::string("mi\0lk", 5)},
                      Hostile{"invalid_utf8", "\xff\xfe milk \xc3"},
                      Hostile{"ideographic_space", "\xe3\x80\x80"},
                      Hostile{"and_or", "milk AND OR"}, Hostile{"caret", "^milk"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each query is matched as one run of words, and what would be an operator, a column filter or a
// phrase quote in FTS5 has no special effect.
TEST_F(SearchFixture, QueryTextIsOnePhraseNotSyntax) {
  add_conversation("c", "Alpha plans");
  add_message("c", "m1", "Alpha");
  add_message("c", "m2", "alpha beta", 2);
  add_message("c", "m3", "beta alpha", 3);
  add_message("c", "m4", "milk", 4);
  add_memory("k1", "Alpha");
  add_memory("k2", "milk");

  // Turns hits into short labels in answer order: the message id, or "title:" and the conversation
  // id for a title hit, which carries no message id.
  auto ids = [&](const std::string& query) {
    std::vector<std::string> out;
    const auto hits = store->search_chats(query);
    EXPECT_TRUE(hits.has_value()) << hits.error();
    for (const auto& hit : hits.value_or(std::vector<ChatSearchResult>{})) {
      out.push_back(hit.message_id.value_or("title:" + hit.conversation_id));
    }
    return out;
  };

  // Quotes around the query are searched for, not taken as a phrase marker.
  EXPECT_THAT(ids("\"Alpha\""), ElementsAre("m3", "m2", "m1", "title:c"));
  // m3 holds both words but as "beta alpha", so it must not match.
  EXPECT_THAT(ids("alpha beta"), ElementsAre("m2"));  // a phrase: word order counts
  EXPECT_THAT(ids("NOT milk"), IsEmpty());            // no operator: "not" must be there
  EXPECT_THAT(ids("{content}: milk"), IsEmpty());     // no column filter
  EXPECT_THAT(ids(" \t milk\n"), ElementsAre("m4"));
  // Searched as the two words "mi" and "lk" in a row, which the stored "milk" does not contain.
  EXPECT_THAT(ids(std::string("mi\0lk", 5)), IsEmpty());  // NUL splits the word

  auto memories = store->search_memories("\"Alpha\"");
  ASSERT_TRUE(memories.has_value());
  ASSERT_EQ(memories->size(), 1u);
  EXPECT_EQ((*memories)[0].id, "k1");
}

// The two searches differ on blank input: chats answer nothing, memories answer the whole list.
// The last two inputs are U+3000 and U+00A0, so blank covers more than ASCII spaces.
TEST_F(SearchFixture, BlankQueriesAnswerWithoutSearching) {
  add_memory("k1", "one");
  add_memory("k2", "two");
  for (const std::string blank : {"", "  ", "\t\n", "\xe3\x80\x80", "\xc2\xa0"}) {
    EXPECT_THAT(*store->search_chats(blank), IsEmpty());
    EXPECT_EQ(store->search_memories(blank)->size(), 2u);
  }
}

TEST_F(SearchFixture, MessageHitsThenTitleHitsWithinTheirLimits) {
  add_conversation("c1", "milk run");
  add_conversation("c2", "milk again");
  // created_at equals i, so the number in the id gives the age. Odd messages go to c1 as assistant
  // and even ones to c2 as user, which lets the fields of the newest hit, m19, be told apart.
  for (int i = 0; i < 20; ++i) {
    add_message(i % 2 ? "c1" : "c2", "m" + std::to_string(i), "milk " + std::to_string(i), i,
                i % 2 ? "assistant" : "user");
  }
  for (int i = 0; i < 6; ++i)
    add_conversation("t" + std::to_string(i), "milk title");

  auto hits = store->search_chats("milk");
  ASSERT_TRUE(hits.has_value());
  // 20 messages and 8 titles match, but 15 message hits and 5 title hits come back. Each kind has
  // its own limit, so many messages can't crowd out the titles.
  ASSERT_EQ(hits->size(), 20u);
  for (int i = 0; i < 15; ++i) {  // newest message first
    EXPECT_EQ((*hits)[i].message_id, "m" + std::to_string(19 - i));
  }
  const ChatSearchResult& newest = (*hits)[0];
  EXPECT_EQ(newest.conversation_id, "c1");
  EXPECT_EQ(newest.title, "milk run");
  EXPECT_EQ(newest.preview, "milk 19");
  EXPECT_EQ(newest.role, "assistant");
  // A title hit stands for the conversation, so it has neither a message id nor a role. Readers of
  // the results must check both before use.
  for (int i = 15; i < 20; ++i) {
    EXPECT_FALSE((*hits)[i].message_id.has_value());
    EXPECT_FALSE((*hits)[i].role.has_value());
  }
}

TEST_F(SearchFixture, TitleHitsAreDeduplicatedAndPreviewTheNewestMessage) {
  add_conversation("empty", "Budget");
  add_conversation("busy", "Budget too");
  add_message("busy", "old", "older words", 1);
  // One byte over the limit for title previews: 101 letters become 97 and three dots, 100 bytes in
  // all. Message previews have a longer limit of 120.
  add_message("busy", "new", std::string(101, 'n'), 2);
  // A stale second title row for the same conversation.
  exec(raw, "INSERT INTO conversations_fts(title, conversation_id) VALUES ('Budget', 'busy')");

  auto hits = store->search_chats("budget");
  ASSERT_TRUE(hits.has_value());
  // "busy" has two matching title rows but may appear once.
  ASSERT_EQ(hits->size(), 2u);
  // Keyed by conversation because the order of the title hits is not what is tested here.
  std::map<std::string, std::string> previews;
  for (const auto& hit : *hits)
    previews[hit.conversation_id] = hit.preview;
  EXPECT_EQ(previews["empty"], "Empty chat");
  EXPECT_EQ(previews["busy"], std::string(97, 'n') + "...");
}

TEST_F(SearchFixture, MessagePreviewsAreCutByBytesOnCharacterBoundaries) {
  add_conversation("c", "c");
  const std::string euro = "\xe2\x82\xac";  // three bytes
  struct Case {
    std::string content;
    std::string preview;
  };
  // "word " takes 5 bytes, so 115 letters fill the limit of 120 exactly. With 116 the text is cut
  // to 117 bytes to leave room for the dots. In the last case byte 117 lies inside the euro sign,
  // so the cut moves back to 116 and the preview is 119 bytes long.
  const std::vector<Case> cases = {
      {"word " + std::string(115, 'a'), "word " + std::string(115, 'a')},  // 120 bytes: whole
      {"word " + std::string(116, 'a'), "word " + std::string(112, 'a') + "..."},  // 121
      // The euro sign spans bytes 116 to 118: the cut comes before it.
      {"word " + std::string(111, 'a') + euro + std::string(10, 'b'),
       "word " + std::string(111, 'a') + "..."},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    add_message("c", "m" + std::to_string(i), cases[i].content, static_cast<std::int64_t>(i));
  }
  auto hits = store->search_chats("word");
  ASSERT_TRUE(hits.has_value());
  ASSERT_EQ(hits->size(), 3u);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Hits come newest first while the cases were saved oldest first, so case 0 is hit 2 and case
    // 2 is hit 0.
    const auto& hit = (*hits)[cases.size() - 1 - i];
    EXPECT_EQ(hit.preview, cases[i].preview) << "case " << i;
  }
}

TEST_F(SearchFixture, UnreadableRowsAreSkippedAndAFailedStatementIsReported) {
  add_conversation("c", "c");
  add_message("c", "good", "milk good", 1);
  add_message("c", "bad", "milk bad", 2);
  // The content still matches the search, but the role no longer reads as text. This is the newer
  // message, so it would have come first.
  exec(raw, "UPDATE messages SET role = CAST('user' AS BLOB) WHERE id = 'bad'");
  auto hits = store->search_chats("milk");
  ASSERT_TRUE(hits.has_value());
  ASSERT_EQ(hits->size(), 1u);
  EXPECT_EQ((*hits)[0].message_id, "good");

  // Only the title index is gone. The message half could still answer, yet the whole search
  // reports the error and gives no partial result.
  exec(raw, "DROP TABLE conversations_fts");
  auto failed = store->search_chats("milk");
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error(), "no such table: conversations_fts");
}

TEST_F(SearchFixture, MemorySearchSkipsDeletedAndKeepsPinnedFirstUpToTen) {
  for (int i = 0; i < 12; ++i) {
    // k0 is both the oldest and the only pinned memory, so finding it first proves that pinning
    // goes before age. Moving the clock after each save gives every memory its own time.
    add_memory("k" + std::to_string(i), "tea " + std::to_string(i), i == 0 ? 1 : 0);
    clock.advance(1);
  }
  ASSERT_TRUE(store->delete_memory("k11"));
  // A full-text row left behind for a deleted memory must not bring it back.
  exec(raw, "INSERT INTO memories_fts(text, memory_id, kind) VALUES ('tea', 'k11', 'fact')");

  auto found = store->search_memories("tea");
  ASSERT_TRUE(found.has_value());
  std::vector<std::string> ids;
  for (const auto& memory : *found)
    ids.push_back(memory.id);
  // Eleven memories remain after the deletion and ten fit. The one left out is k1, the oldest that
  // is not pinned.
  EXPECT_THAT(ids, ElementsAre("k0", "k10", "k9", "k8", "k7", "k6", "k5", "k4", "k3", "k2"));
}

}  // namespace
}  // namespace pelko::storage::testing
