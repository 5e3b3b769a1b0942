// The store's audit log of tool calls.
#include "storage/storage_manager.hpp"

namespace pelko::storage {
namespace {

// Appends tool calls to audit_logs and reads them back, with its SQL running inside
// with_connection. The columns selected by list_audit_logs come in the order read_audit_entry
// unpacks them, so the two must change together. A column that does not read as its type fails the
// entry; only error may be NULL.
Expected<AuditLogEntry> read_audit_entry(const sqlite::Statement& row) {
  auto values = row.row<std::int64_t, std::int64_t, std::string, std::string, std::string,
                        std::optional<std::string>>();
  if (!values) return fail(values.error());
  auto& [id, timestamp, tool_name, params_summary, status, error] = *values;
  return AuditLogEntry{id,
                       timestamp,
                       std::move(tool_name),
                       std::move(params_summary),
                       std::move(status),
                       std::move(error)};
}

}  // namespace

Expected<std::int64_t> StorageManager::save_audit_log(std::string_view tool_name,
                                                      std::string_view params_summary,
                                                      std::string_view status,
                                                      std::optional<std::string_view> error) {
  // Taken before with_connection, so the entry carries the time of the call, not of its turn on
  // the connection.
  const std::int64_t timestamp = now();
  return with_connection([&](sqlite::Connection& db) -> Expected<std::int64_t> {
    auto inserted = db.execute(
        "INSERT INTO audit_logs (timestamp, tool_name, params_summary, status, error) "
        "VALUES (?1, ?2, ?3, ?4, ?5)",
        timestamp, tool_name, params_summary, status, error);
    if (!inserted) return fail(inserted.error());
    // Read in the same callback as the insert, since a later insert on this connection would
    // change the value.
    return db.last_insert_rowid();
  });
}

// Newest first; entries with equal timestamps have no set order, and a limit of 0 selects nothing.
Expected<std::vector<AuditLogEntry>> StorageManager::list_audit_logs(std::uint32_t limit) {
  return with_connection([&](sqlite::Connection& db) {
    return sqlite::query_rows<AuditLogEntry>(
        db,
        "SELECT id, timestamp, tool_name, params_summary, status, error FROM audit_logs "
        "ORDER BY timestamp DESC LIMIT ?1",
        read_audit_entry, limit);
  });
}

Expected<void> StorageManager::clear_audit_logs() {
  return with_connection(
      [](sqlite::Connection& db) { return db.execute("DELETE FROM audit_logs"); });
}

}  // namespace pelko::storage
