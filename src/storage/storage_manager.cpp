#include "storage/storage_manager.hpp"

#include <system_error>

#include "core/os_error.hpp"
#include "storage/schema.hpp"

namespace pelko::storage {
namespace {

// No SQLite-level mutex: the store's own lock keeps the connection to one
// thread at a time.
constexpr int kOpenFlags =
    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
constexpr int kBusyTimeoutMs = 5000;

}  // namespace

Expected<std::shared_ptr<StorageManager>> StorageManager::open(const std::filesystem::path& path,
                                                               UnixMillisClock clock) {
  if (path.has_parent_path()) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) return fail(os_error_text(error.value()));
  }

  auto connection = sqlite::Connection::open(path, kOpenFlags);
  if (!connection) return fail(connection.error());
  if (auto timeout = connection->set_busy_timeout(kBusyTimeoutMs); !timeout) {
    return fail(timeout.error());
  }
  // journal_mode answers the mode now in use; it is not examined.
  if (auto pragmas =
          connection->execute_batch("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL;");
      !pragmas) {
    return fail(pragmas.error());
  }

  std::shared_ptr<StorageManager> store(
      new StorageManager(std::move(*connection), std::move(clock)));
  auto migrated = store->with_connection([](sqlite::Connection& db) { return migrate(db); });
  // On failure the last reference goes here and closes the connection.
  if (!migrated) return fail(migrated.error());
  return store;
}

}  // namespace pelko::storage
