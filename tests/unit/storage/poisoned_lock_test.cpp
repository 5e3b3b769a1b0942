// After a failure inside the store's lock, every operation refuses to run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "fakes/fake_host.hpp"
#include "storage/reminder_checker.hpp"
#include "store_test_support.hpp"

namespace pelko::storage::testing {
namespace {

// Runs op and answers its error text, or "ok".
template <class T>
std::string outcome(const Expected<T>& result) {
  // Any success collapses to "ok" whatever its type, so calls that return different values can be
  // compared with one expected text.
  return result ? "ok" : result.error();
}

// Fills a store, poisons its lock with a throwing clock, then checks the operations, the checker
// and finally a reopened store, in that order. The writes must come before the poisoning, because
// nothing can be added to this store object afterwards.
TEST(PoisonedStore, EveryOperationAnswersThePoisonedLockTextAndTheCheckerFiresNothing) {
  TempDir dir;
  ManualClock clock(kSomeTimeMs);
  auto store = open_store(dir.file("pelko.db"), clock.as_clock());
  ASSERT_TRUE(store);
  // Due at second 1'699'999'999, one before the clock's 1'700'000'000. The reminder is ripe, so
  // the checker's silence further down can't come from having nothing to fire.
  ASSERT_TRUE(store->create_reminder("due", kSomeTimeMs / 1000 - 1));
  ASSERT_TRUE(store->create_conversation("c", "t", "m"));

  // A clock read under the lock fails: the holder unwinds and poisons it.
  clock.throw_next();
  // The first failure reaches the caller as an exception. Later calls answer an error value
  // instead, which is why the table below compares texts and expects no throw.
  EXPECT_THROW((void)store->rename_conversation("c", "new"), std::runtime_error);

  StorageManager& s = *store;
  // Each call is wrapped to return a string so that one loop can run them all. The ids and keys
  // need not exist, since the lock is refused before they matter. A blank memory search belongs
  // here because it still reads the store, unlike the blank chat search after the loop.
  const std::vector<std::pair<const char*, std::function<std::string()>>> operations = {
      {"list_reminders", [&] { return outcome(s.list_reminders()); }},
      {"create_reminder", [&] { return outcome(s.create_reminder("x", 1)); }},
      {"delete_reminder", [&] { return outcome(s.delete_reminder(1)); }},
      {"get_due_reminders", [&] { return outcome(s.get_due_reminders()); }},
      {"update_reminder_status", [&] { return outcome(s.update_reminder_status(1, "x")); }},
      {"get_setting", [&] { return outcome(s.get_setting("k")); }},
      {"set_setting", [&] { return outcome(s.set_setting("k", "v")); }},
      {"create_conversation", [&] { return outcome(s.create_conversation("d", "t", "m")); }},
      {"list_conversations", [&] { return outcome(s.list_conversations()); }},
      {"rename_conversation", [&] { return outcome(s.rename_conversation("c", "t")); }},
      {"pin_conversation", [&] { return outcome(s.pin_conversation("c", true)); }},
      {"save_draft", [&] { return outcome(s.save_draft("c", "d")); }},
      {"delete_conversation", [&] { return outcome(s.delete_conversation("c")); }},
      {"save_message",
       [&] { return outcome(s.save_message({.id = "m", .conversation_id = "c"})); }},
      {"get_messages", [&] { return outcome(s.get_messages("c")); }},
      {"clear_messages", [&] { return outcome(s.clear_messages("c")); }},
      {"duplicate_conversation", [&] { return outcome(s.duplicate_conversation("c", "e")); }},
      {"search_chats", [&] { return outcome(s.search_chats("t")); }},
      {"export_markdown", [&] { return outcome(s.export_markdown("c")); }},
      {"save_memory", [&] { return outcome(s.save_memory({.id = "k"})); }},
      {"pin_memory", [&] { return outcome(s.pin_memory("k", true)); }},
      {"delete_memory", [&] { return outcome(s.delete_memory("k")); }},
      {"list_memories", [&] { return outcome(s.list_memories()); }},
      {"forget_all_memories", [&] { return outcome(s.forget_all_memories()); }},
      {"search_memories", [&] { return outcome(s.search_memories("t")); }},
      {"search_memories blank", [&] { return outcome(s.search_memories(" ")); }},
      {"export_memories_markdown", [&] { return outcome(s.export_memories_markdown()); }},
      {"save_audit_log", [&] { return outcome(s.save_audit_log("t", "p", "s", std::nullopt)); }},
      {"list_audit_logs", [&] { return outcome(s.list_audit_logs(5)); }},
      {"clear_audit_logs", [&] { return outcome(s.clear_audit_logs()); }},
  };
  for (const auto& [name, operation] : operations) {
    // EXPECT lets the loop go on after a mismatch, and the name tells which operation answered
    // wrongly.
    EXPECT_EQ(operation(), kPoisonedLockText) << name;
  }
  // A blank chat search never takes the lock.
  EXPECT_EQ(outcome(s.search_chats(" \t")), "ok");

  auto [app, host] = pelko::testing::make_fake_app();
  auto queue = std::make_shared<notifications::NotificationManager>();
  // The checker shares the poisoned store and the same clock. throw_next was used up by the
  // rename, so the clock answers normally again and the poison alone holds the reminder back.
  ReminderChecker checker(app, store, queue, clock.as_clock());
  checker.tick();
  // A fired reminder could show up as an event to the page or as a queued notification, so both
  // are checked.
  EXPECT_TRUE(host->events().empty());
  EXPECT_FALSE(queue->pop_notification().has_value());

  // The poison belongs to that store object; the file is intact and nothing fired.
  auto reopened = open_store(dir.file("pelko.db"));
  ASSERT_TRUE(reopened);
  // Still pending means the refused tick did not mark the reminder as triggered. at(0) throws if
  // the row was lost, which fails the test too.
  EXPECT_EQ(reopened->list_reminders().value().at(0).status, "pending");
}

}  // namespace
}  // namespace pelko::storage::testing
