// The Markdown exports, byte for byte.
#include <gtest/gtest.h>

#include "store_test_support.hpp"

namespace pelko::storage::testing {
namespace {

using ConversationExport = StoreFixture;

// Title and content go into the document unescaped, so the "#" and "*" in the title come out as
// they are.
TEST_F(ConversationExport, WritesHeaderThenEachMessageUnderItsRoleLabel) {
  ASSERT_TRUE(store->create_conversation("c", "# Plans *for* May", "tiny-7b"));
  const std::vector<std::pair<std::string, std::string>> messages = {
      {"user", "Hello\nsecond line"},
      {"assistant", "**Hi!**"},
      {"User", "capital role"},
      {"tool", ""},
  };
  // created_at runs backwards, from 10 for the first message to 7 for the last, so the export has
  // to sort by time and prints the "tool" message first.
  for (std::size_t i = 0; i < messages.size(); ++i) {
    ASSERT_TRUE(store->save_message({.id = "m" + std::to_string(i),
                                     .conversation_id = "c",
                                     .role = messages[i].first,
                                     .content = messages[i].second,
                                     .created_at = static_cast<std::int64_t>(10 - i)}));
  }
  auto document = store->export_markdown("c");
  ASSERT_TRUE(document.has_value()) << document.error();
  // Role matching is case-sensitive: "User" gets the System label, just as "tool" does. A message
  // with empty content still gets its heading.
  EXPECT_EQ(*document,
            "# # Plans *for* May\n\n"
            "*Model: tiny-7b*\n\n"
            "---\n\n"
            "### **System**\n\n\n\n"  // oldest first: "tool", empty content
            "### **System**\n\ncapital role\n\n"
            "### **Pelko**\n\n**Hi!**\n\n"
            "### **User**\n\nHello\nsecond line\n\n");
}

TEST_F(ConversationExport, EmptyConversationAndUnknownId) {
  ASSERT_TRUE(store->create_conversation("c", "Empty", "m"));
  EXPECT_EQ(store->export_markdown("c").value(), "# Empty\n\n*Model: m*\n\n---\n\n");
  // Conversation ids are case-sensitive too, so "C" doesn't find "c". An unknown id is an error,
  // whereas a conversation without messages exports just its header.
  auto missing = store->export_markdown("C");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), "Conversation not found");
}

using MemoryExport = StoreFixture;

constexpr std::string_view kMemoryHeader =
    "# Pelko User Memories\n\n*Exported from Pelko Desktop Companion*\n\n---\n\n";

TEST_F(MemoryExport, EmptyStore) {
  // Pins the length of the test's own constant, so that an accidental edit to it is noticed.
  EXPECT_EQ(kMemoryHeader.size(), 69u);
  EXPECT_EQ(store->export_memories_markdown().value(),
            std::string(kMemoryHeader) + "*No memories saved yet.*\n");
}

TEST_F(MemoryExport, ListsLiveMemoriesWithUpperCasedKindsAndPinMarks) {
  // The kind is split into two literals because "e" is a hex digit and would otherwise be read as
  // part of the \x9f escape.
  ASSERT_TRUE(store->save_memory({.id = "a",
                                  .kind = "stra\xc3\x9f"
                                          "e",  // ß upper-cases to SS
                                  .text = "Lives on\nElm street",
                                  .created_at = -5,
                                  .source = "chat"}));
  // Each save gets its own updated_at, so no two memories tie when they are sorted.
  clock.advance(1);
  ASSERT_TRUE(store->save_memory({.id = "b",
                                  .kind = "fact",
                                  .text = "likes tea",
                                  .created_at = 1700000000123,
                                  .source = "",
                                  .pinned = 1}));
  clock.advance(1);
  ASSERT_TRUE(store->save_memory(
      {.id = "c", .kind = "istanbul", .text = "odd pin", .source = "s", .pinned = 2}));
  clock.advance(1);
  ASSERT_TRUE(store->save_memory({.id = "gone", .kind = "x", .text = "deleted", .source = "s"}));
  ASSERT_TRUE(store->delete_memory("gone"));

  // Only a pin value of exactly 1 earns the [PINNED] mark; the 2 on "odd pin" does not. The Saved
  // line prints created_at as a raw number, so an unset one shows 0 and a negative one is kept,
  // and an empty source leaves its label in place.
  EXPECT_EQ(store->export_memories_markdown().value(),
            std::string(kMemoryHeader) +
                "### [ISTANBUL] odd pin\n- **Saved:** 0\n- **Source:** s\n\n"
                "### [FACT] likes tea [PINNED]\n- **Saved:** 1700000000123\n- **Source:** \n\n"
                "### [STRASSE] Lives on\nElm street\n- **Saved:** -5\n- **Source:** chat\n\n");
}

}  // namespace
}  // namespace pelko::storage::testing
