// Child process of the crash tests.
//
//   storage_crash_writer <db>: writes reminders until it is killed, printing
//   each id once create_reminder has answered (the row is committed).
//
//   storage_crash_writer --stop-in-backfill <db>: opens the store, and once
//   the migration's full-text back-fill has done part of its work, prints
//   "backfill" and waits inside the statement to be killed.
#include <sqlite3.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "storage/storage_manager.hpp"

namespace {

bool write_line(const std::string& line) {
  return write(STDOUT_FILENO, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

int write_reminders_until_killed(const char* path) {
  auto store = pelko::storage::StorageManager::open(path);
  if (!store) return 3;
  for (std::int64_t i = 0;; ++i) {
    auto created = (*store)->create_reminder("crash-" + std::to_string(i), i);
    if (!created) return 4;
    if (!write_line(std::to_string(created->id) + " " + std::to_string(i) + "\n")) return 5;
  }
}

// Set once the back-fill statement has started on the store's connection.
bool in_backfill = false;
int progress_calls = 0;

int on_statement(unsigned, void*, void*, void* sql) {
  constexpr std::string_view kBackfill = "INSERT OR IGNORE INTO messages_fts";
  if (std::string_view(static_cast<const char*>(sql)).starts_with(kBackfill)) in_backfill = true;
  return 0;
}

int on_progress(void*) {
  if (in_backfill && ++progress_calls == 50) {
    write_line("backfill\n");
    while (true)
      pause();
  }
  return 0;
}

// Runs for every connection the process opens, the store's included.
int watch_connection(sqlite3* db, const char**, const sqlite3_api_routines*) {
  sqlite3_trace_v2(db, SQLITE_TRACE_STMT, on_statement, nullptr);
  sqlite3_progress_handler(db, 100, on_progress, nullptr);
  return SQLITE_OK;
}

int stop_in_backfill(const char* path) {
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(watch_connection));
  auto store = pelko::storage::StorageManager::open(path);
  return store ? 6 : 7;  // only reached when the back-fill never paused
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2) return write_reminders_until_killed(argv[1]);
  if (argc == 3 && std::string_view(argv[1]) == "--stop-in-backfill") {
    return stop_in_backfill(argv[2]);
  }
  return 2;
}
