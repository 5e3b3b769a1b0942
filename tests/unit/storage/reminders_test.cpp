// Reminder rows: creation, listing, due query, status, deletion, JSON.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store_test_support.hpp"

namespace pelko::storage::testing {
namespace {

using Reminders = StoreFixture;

// 1'700'000'000. Due times are in seconds while the clock and created_at are in milliseconds, so
// tests must convert before comparing them.
const std::int64_t kNowSeconds = kSomeTimeMs / 1000;

// Keeps the order of the input, so a caller can check sorting as well as membership.
std::vector<std::int64_t> ids_of(const std::vector<ReminderEntry>& reminders) {
  std::vector<std::int64_t> ids;
  for (const auto& reminder : reminders)
    ids.push_back(reminder.id);
  return ids;
}

TEST_F(Reminders, CreateAnswersTheEntryWrittenAndItsJsonKeepsKeyOrder) {
  auto created = store->create_reminder("", 1234);
  ASSERT_TRUE(created.has_value()) << created.error();
  // Comparing the dumped text, not parsed JSON, is what pins the key order. The first row of a
  // fresh file gets id 1, and an empty text is accepted as it is.
  EXPECT_EQ(Json(*created).dump(),
            R"({"id":1,"text":"","due_time":1234,"status":"pending","created_at":)" +
                std::to_string(kSomeTimeMs) + "}");
  auto listed = store->list_reminders();
  ASSERT_TRUE(listed.has_value());
  ASSERT_EQ(listed->size(), 1u);
  // Comparing the JSON forms covers all serialized fields at once: the entry answered by create
  // must equal the one read back.
  EXPECT_EQ(Json((*listed)[0]), Json(*created));
}

TEST_F(Reminders, ListHoldsEveryStatusByDueTime) {
  // Created in the order 300, 100, 200, so neither insertion order nor id order could pass for
  // due-time order.
  const auto late = store->create_reminder("late", 300)->id;
  const auto early = store->create_reminder("early", 100)->id;
  const auto middle = store->create_reminder("middle", 200)->id;
  // The earliest reminder is the triggered one, so a list that filtered by status would lose its
  // first element.
  ASSERT_TRUE(store->update_reminder_status(early, kReminderTriggered));

  auto listed = store->list_reminders();
  ASSERT_TRUE(listed.has_value());
  EXPECT_THAT(ids_of(*listed), ::testing::ElementsAre(early, middle, late));
  EXPECT_EQ((*listed)[0].status, "triggered");
  EXPECT_EQ((*listed)[1].status, "pending");
}

TEST_F(Reminders, DueQueryTakesPendingRemindersUpToThisSecond) {
  const auto past = store->create_reminder("past", kNowSeconds - 60)->id;
  const auto now = store->create_reminder("now", kNowSeconds)->id;
  const auto later = store->create_reminder("later", kNowSeconds + 600)->id;
  // Past its time but already triggered, so it must stay out of the due list on status alone.
  const auto fired = store->create_reminder("fired", kNowSeconds - 5)->id;
  ASSERT_TRUE(store->update_reminder_status(fired, kReminderTriggered));

  auto due = store->get_due_reminders();
  ASSERT_TRUE(due.has_value());
  // The bound is inclusive: a reminder due in the current second counts. The order of due
  // reminders is left open here.
  EXPECT_THAT(ids_of(*due), ::testing::UnorderedElementsAre(past, now));

  // The clock now stands at 1'700'000'599'999 ms, which is still second 1'700'000'599. "later" is
  // due at 1'700'000'600, so it takes one more millisecond to become due.
  clock.advance(599'999);
  EXPECT_THAT(ids_of(*store->get_due_reminders()), ::testing::UnorderedElementsAre(past, now));
  clock.advance(1);
  EXPECT_THAT(ids_of(*store->get_due_reminders()),
              ::testing::UnorderedElementsAre(past, now, later));
}

TEST_F(Reminders, DeleteAndUpdateOfUnknownIdsSucceedAndIdsAreNeverReused) {
  // An id that matches no row is a success, so callers can't use the result to learn whether the
  // reminder existed.
  EXPECT_TRUE(store->delete_reminder(42).has_value());
  EXPECT_TRUE(store->update_reminder_status(42, kReminderTriggered).has_value());

  store->create_reminder("a", 1);
  const auto newest = store->create_reminder("b", 2)->id;
  // Deleting the highest id is the telling case: a plain SQLite rowid is the current highest plus
  // one, which would hand the deleted id out again.
  ASSERT_TRUE(store->delete_reminder(newest));
  EXPECT_GT(store->create_reminder("c", 3)->id, newest);
  EXPECT_EQ(store->list_reminders()->size(), 2u);
}

TEST_F(Reminders, RowsThatDoNotReadAsTheirTypesAreLeftOut) {
  exec(raw,
       "INSERT INTO reminders (text, due_time, status, created_at) VALUES"
       " ('good', 1, 'pending', 1),"
       " ('real due', 3.5, 'pending', 1),"  // due time stored as a real
       " (CAST('blob' AS BLOB), 4, 'pending', 1),"
       " (CAST(x'ff' AS TEXT), 5, 'pending', 1),"  // invalid UTF-8
       " ('due text', 'six', 'pending', 1),"       // due time stored as text
       " ('last', 7, 'pending', 1)");
  auto listed = store->list_reminders();
  ASSERT_TRUE(listed.has_value());
  // Four of the six rows have a text or due time that doesn't read as its type. They are dropped
  // one by one without failing the whole list, and "last" shows that reading goes on after them.
  ASSERT_EQ(listed->size(), 2u);
  EXPECT_EQ((*listed)[0].text, "good");
  EXPECT_EQ((*listed)[1].text, "last");
  // The due query skips the same rows. The good ones are due at seconds 1 and 7, long before the
  // clock's time.
  EXPECT_EQ(store->get_due_reminders()->size(), 2u);
}

TEST_F(Reminders, AFailedStatementAnswersSqlitesMessage) {
  // Dropped through the second connection, so the store finds out when its own statement fails.
  exec(raw, "DROP TABLE reminders");
  auto created = store->create_reminder("x", 1);
  ASSERT_FALSE(created.has_value());
  EXPECT_EQ(created.error(), "no such table: reminders");
}

using Settings = StoreFixture;

TEST_F(Settings, ReadWriteAndOverwrite) {
  // A missing key is a success holding an empty optional, which keeps "not set" apart from a
  // failed read.
  EXPECT_EQ(store->get_setting("theme").value(), std::optional<std::string>());
  ASSERT_TRUE(store->set_setting("theme", "dark"));
  ASSERT_TRUE(store->set_setting("theme", "light"));
  // An empty key and an empty value are both legal, and the value must come back as an empty
  // string, not as unset.
  ASSERT_TRUE(store->set_setting("", ""));
  ASSERT_TRUE(store->set_setting("Theme", "other"));

  EXPECT_EQ(store->get_setting("theme").value(), std::optional<std::string>("light"));
  EXPECT_EQ(store->get_setting("").value(), std::optional<std::string>(""));
  EXPECT_EQ(store->get_setting("Theme").value(), std::optional<std::string>("other"));
  // Three rows from four writes: the second "theme" replaced the first, while "" and "Theme" are
  // keys of their own because case counts.
  EXPECT_EQ(count(raw, "SELECT count(*) FROM app_settings"), 3);
}

TEST_F(Settings, AValueThatIsNotTextIsAnError) {
  // The cast keeps the value a blob in the table. Unlike the reminder list, which skips such rows,
  // a single setting has nothing else to answer and reports an error.
  exec(raw, "INSERT INTO app_settings (key, val) VALUES ('volume', CAST('7' AS BLOB))");
  auto value = store->get_setting("volume");
  ASSERT_FALSE(value.has_value());
  EXPECT_THAT(value.error(), ::testing::HasSubstr("not text"));
}

}  // namespace
}  // namespace pelko::storage::testing
