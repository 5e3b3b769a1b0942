// Opening the store and running its operations under one lock.
#include "storage/storage_manager.hpp"

#include <algorithm>
#include <chrono>

#include "core/private_dirs.hpp"
#include "storage/schema.hpp"

namespace pelko::storage {
namespace {

// No SQLite-level mutex: the store's own lock keeps the connection to one
// thread at a time.
constexpr int kOpenFlags =
    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
constexpr int kBusyTimeoutMs = 5000;

// Switching to the write-ahead log takes an exclusive lock without calling the
// busy handler, so a second start doing the same at that moment is told
// "database is locked" at once. It is tried again until the busy timeout is
// used up, as every other statement would wait.
Expected<void> apply_connection_pragmas(sqlite::Connection& connection) {
  const std::string busy = sqlite3_errstr(SQLITE_BUSY);
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  int pause_ms = 1;
  while (true) {
    // journal_mode answers the mode now in use; it is not examined.
    auto done = connection.execute_batch("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL;");
    if (done || done.error() != busy || std::chrono::steady_clock::now() >= deadline) return done;
    sqlite3_sleep(pause_ms);
    pause_ms = std::min(pause_ms * 2, 50);
  }
}

}  // namespace

Expected<std::shared_ptr<StorageManager>> StorageManager::open(const std::filesystem::path& path,
                                                               UnixMillisClock clock) {
  if (path.has_parent_path()) {
    if (auto created = create_private_dirs(path.parent_path()); !created) {
      return fail(created.error());
    }
  }

  auto connection = sqlite::Connection::open(path, kOpenFlags);
  if (!connection) return fail(connection.error());
  if (auto timeout = connection->set_busy_timeout(kBusyTimeoutMs); !timeout) {
    return fail(timeout.error());
  }
  if (auto pragmas = apply_connection_pragmas(*connection); !pragmas) return fail(pragmas.error());

  std::shared_ptr<StorageManager> store(
      new StorageManager(std::move(*connection), std::move(clock)));
  auto migrated = store->with_connection([](sqlite::Connection& db) { return migrate(db); });
  // On failure the last reference goes here and closes the connection.
  if (!migrated) return fail(migrated.error());
  return store;
}

}  // namespace pelko::storage
