// The store's settings: one text per key.
#include "storage/storage_manager.hpp"

namespace pelko::storage {

// Keeps one text per key in app_settings. A read has three outcomes: an error, an empty optional
// for a key with no row, or the stored text, which may itself be empty. A write inserts the key
// or, through the conflict on its primary key, replaces the value in place.
Expected<std::optional<std::string>> StorageManager::get_setting(std::string_view key) {
  return with_connection([&](sqlite::Connection& db) -> Expected<std::optional<std::string>> {
    auto row = db.query_optional_row<std::string>(
        "SELECT val FROM app_settings WHERE key = ?1 LIMIT 1", key);
    if (!row) return fail(row.error());
    if (!*row) return std::optional<std::string>{};
    return std::optional<std::string>(std::get<0>(std::move(**row)));
  });
}

Expected<void> StorageManager::set_setting(std::string_view key, std::string_view value) {
  return with_connection([&](sqlite::Connection& db) {
    return db.execute(
        "INSERT INTO app_settings(key, val) VALUES (?1, ?2)\n"
        "    ON CONFLICT(key) DO UPDATE SET val = excluded.val;",
        key, value);
  });
}

}  // namespace pelko::storage
