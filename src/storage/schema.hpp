#pragma once
// The database schema as an ordered list of migration steps. The version a
// file has reached is kept in PRAGMA user_version; the current one is 4.
#include <cstdint>

#include "core/expected.hpp"
#include "storage/sqlite.hpp"

namespace pelko::storage {

inline constexpr std::int32_t kSchemaVersion = 4;

// The version recorded in the file; a failed read counts as 0.
std::int32_t read_schema_version(sqlite::Connection& connection);

// Runs migration step (1..kSchemaVersion) when the file's version is below
// it: its statements and the raising of the version to its number form one
// transaction, so a step that fails or is cut short by a crash leaves nothing
// behind and runs again whole at the next start.
Expected<void> run_migration_step(sqlite::Connection& connection, std::int32_t step);

// Brings the file from the version it records to kSchemaVersion, step by
// step. A version at or above kSchemaVersion runs nothing.
Expected<void> migrate(sqlite::Connection& connection);

}  // namespace pelko::storage
