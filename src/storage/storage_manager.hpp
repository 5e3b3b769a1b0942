#pragma once
// The local store: one SQLite connection behind one lock, shared by the
// reminder commands (main thread) and the reminder checker thread.
//
// Every operation takes the lock for its own statements only, prepares its
// statements afresh, binds every value by position and finalises them before
// it releases the lock; no operation opens a transaction, so each statement
// commits on its own (only the schema steps at opening are transactions). A lock whose holder
// failed inside answers "poisoned lock: another task failed inside" from then on. Failures found by
// SQLite answer SQLite's own message for the connection.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/expected.hpp"
#include "core/poison_mutex.hpp"
#include "storage/audit_log_entry.hpp"
#include "storage/chat_search_result.hpp"
#include "storage/clock.hpp"
#include "storage/conversation.hpp"
#include "storage/memory_entry.hpp"
#include "storage/message_record.hpp"
#include "storage/reminder_entry.hpp"
#include "storage/sqlite.hpp"

namespace pelko::storage {

class StorageManager {
 public:
  // Creates the missing parent folders of path, opens (or creates) the
  // database file there with foreign keys on and a write-ahead log, and
  // brings its schema to the current version. Answers the operating
  // system's or SQLite's error text on failure, with the connection closed.
  // clock is the source of every time stamp the store writes.
  static Expected<std::shared_ptr<StorageManager>> open(const std::filesystem::path& path,
                                                        UnixMillisClock clock = system_unix_millis);

  StorageManager(const StorageManager&) = delete;
  StorageManager& operator=(const StorageManager&) = delete;

  // ---- reminders (commands db_list_reminders, db_create_reminder,
  //      db_delete_reminder; the checker uses the other two) ----

  // Every reminder, whatever its status, by due time ascending.
  Expected<std::vector<ReminderEntry>> list_reminders();
  // Inserts a pending reminder; due_time (Unix seconds) is stored unchanged.
  Expected<ReminderEntry> create_reminder(std::string_view text, std::int64_t due_time);
  // Succeeds also when no reminder has the id.
  Expected<void> delete_reminder(std::int64_t id);
  // Pending reminders whose due time is this second or earlier.
  Expected<std::vector<ReminderEntry>> get_due_reminders();
  Expected<void> update_reminder_status(std::int64_t id, std::string_view status);

  // ---- settings ----

  // The value, or none when the key was never written.
  Expected<std::optional<std::string>> get_setting(std::string_view key);
  Expected<void> set_setting(std::string_view key, std::string_view value);

  // ---- conversations ----

  Expected<Conversation> create_conversation(std::string_view id, std::string_view title,
                                             std::string_view model);
  // Pinned first, then most recently updated first.
  Expected<std::vector<Conversation>> list_conversations();
  Expected<void> rename_conversation(std::string_view id, std::string_view title);
  Expected<void> pin_conversation(std::string_view id, bool pinned);
  Expected<void> save_draft(std::string_view id, std::string_view draft);
  // Also removes the conversation's messages and their full-text rows.
  Expected<void> delete_conversation(std::string_view id);

  // ---- messages ----

  // Inserts or replaces the message (by id) and renews its conversation's
  // updated_at.
  Expected<void> save_message(const MessageRecord& message);
  // Oldest first.
  Expected<std::vector<MessageRecord>> get_messages(std::string_view conversation_id);
  // Removes the messages, empties the draft and renews updated_at.
  Expected<void> clear_messages(std::string_view conversation_id);

  // Copies a conversation with all its messages under new_id, titled
  // "<title> (Copy)". Copied messages get ids "msg-copy-<stamp>-<n>", with a
  // stamp that never repeats within this store.
  Expected<Conversation> duplicate_conversation(std::string_view source_id,
                                                std::string_view new_id);

  // Full-text search of message contents (at most 15 hits, newest first)
  // then of titles (at most 5). The query is searched as one phrase: no part
  // of it is read as query syntax.
  Expected<std::vector<ChatSearchResult>> search_chats(std::string_view query);

  // The conversation as a Markdown document.
  Expected<std::string> export_markdown(std::string_view conversation_id);

  // ---- memories ----

  // Inserts or replaces the memory (by id); updated_at becomes now.
  Expected<void> save_memory(const MemoryEntry& entry);
  Expected<void> pin_memory(std::string_view id, bool pinned);
  // Soft deletion: the row stays with deleted_at set.
  Expected<void> delete_memory(std::string_view id);
  // Live memories, pinned first, then newest save first.
  Expected<std::vector<MemoryEntry>> list_memories();
  // Empties the memory tables, deleted memories and embeddings included.
  Expected<void> forget_all_memories();
  // At most 10 live memories matching the query as one phrase; a blank query
  // answers list_memories().
  Expected<std::vector<MemoryEntry>> search_memories(std::string_view query);
  // All live memories as a Markdown document.
  Expected<std::string> export_memories_markdown();

  // ---- audit log ----

  // Appends an entry stamped now; answers its row id.
  Expected<std::int64_t> save_audit_log(std::string_view tool_name, std::string_view params_summary,
                                        std::string_view status,
                                        std::optional<std::string_view> error);
  // The newest limit entries, newest first.
  Expected<std::vector<AuditLogEntry>> list_audit_logs(std::uint32_t limit);
  Expected<void> clear_audit_logs();

 private:
  struct State {
    sqlite::Connection connection;
    // The last stamp given to a conversation copy's message ids.
    std::int64_t last_copy_stamp = 0;
  };

  StorageManager(sqlite::Connection connection, UnixMillisClock clock)
      : state_(State{std::move(connection)}), clock_(std::move(clock)) {}

  // Runs body(State&) under the lock; the poisoned-lock text when poisoned.
  template <class Body>
  auto with_state(Body&& body) -> decltype(body(std::declval<State&>())) {
    auto guard = state_.lock();
    if (!guard) return fail(guard.error());
    return body(**guard);
  }

  // Runs body(Connection&) under the lock.
  template <class Body>
  auto with_connection(Body&& body) -> decltype(body(std::declval<sqlite::Connection&>())) {
    return with_state([&](State& state) { return body(state.connection); });
  }

  std::int64_t now() const { return clock_(); }

  PoisonMutex<State> state_;
  UnixMillisClock clock_;
};

}  // namespace pelko::storage
