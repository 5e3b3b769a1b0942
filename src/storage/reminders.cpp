// The store's reminders: list, create, delete, due and status.
#include <string>

#include "storage/storage_manager.hpp"

namespace pelko::storage {
namespace {

// Reads and writes the reminders table, with each query running inside a with_connection callback.
// Both list queries start from this column list and read_reminder maps the result by position, so
// the order here must match the types there. A reminder is inserted as 'pending' and stays in the
// due query until its status changes or it is deleted.
constexpr std::string_view kReminderColumns =
    "SELECT id, text, due_time, status, created_at FROM reminders";

Expected<ReminderEntry> read_reminder(const sqlite::Statement& row) {
  auto values = row.row<std::int64_t, std::string, std::int64_t, std::string, std::int64_t>();
  // A column of another stored type fails this row, and query_rows then leaves it out instead of
  // failing the whole list.
  if (!values) return fail(values.error());
  auto& [id, text, due_time, status, created_at] = *values;
  return ReminderEntry{id, std::move(text), due_time, std::move(status), created_at};
}

}  // namespace

Expected<std::vector<ReminderEntry>> StorageManager::list_reminders() {
  return with_connection([](sqlite::Connection& db) {
    return sqlite::query_rows<ReminderEntry>(
        db, std::string(kReminderColumns) + " ORDER BY due_time ASC", read_reminder);
  });
}

Expected<ReminderEntry> StorageManager::create_reminder(std::string_view text,
                                                        std::int64_t due_time) {
  const std::int64_t created_at = now();
  return with_connection([&](sqlite::Connection& db) -> Expected<ReminderEntry> {
    auto inserted = db.execute(
        "INSERT INTO reminders (text, due_time, status, created_at) "
        "VALUES (?1, ?2, 'pending', ?3)",
        text, due_time, created_at);
    if (!inserted) return fail(inserted.error());
    // The id column is an INTEGER PRIMARY KEY, so the last rowid is the new id. It must be read on
    // this connection before another insert changes it.
    return ReminderEntry{db.last_insert_rowid(), std::string(text), due_time, kReminderPending,
                         created_at};
  });
}

Expected<void> StorageManager::delete_reminder(std::int64_t id) {
  return with_connection([&](sqlite::Connection& db) {
    // An id with no row deletes nothing and still succeeds.
    return db.execute("DELETE FROM reminders WHERE id = ?1", id);
  });
}

Expected<std::vector<ReminderEntry>> StorageManager::get_due_reminders() {
  // Due times are in seconds, the clock in milliseconds: 1700000000999 becomes 1700000000, so a
  // reminder due at 1700000001 still waits.
  const std::int64_t now_seconds = now() / 1000;
  return with_connection([&](sqlite::Connection& db) {
    return sqlite::query_rows<ReminderEntry>(
        db, std::string(kReminderColumns) + " WHERE status = 'pending' AND due_time <= ?1",
        read_reminder, now_seconds);
  });
}

Expected<void> StorageManager::update_reminder_status(std::int64_t id, std::string_view status) {
  return with_connection([&](sqlite::Connection& db) {
    return db.execute("UPDATE reminders SET status = ?1 WHERE id = ?2", status, id);
  });
}

}  // namespace pelko::storage
