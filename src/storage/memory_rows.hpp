#pragma once
// Reading a memory row; shared by the listing and the search.
#include "core/expected.hpp"
#include "storage/memory_entry.hpp"
#include "storage/sqlite.hpp"

namespace pelko::storage {

// Columns 0 to 7 in MemoryEntry's field order; a column that does not read
// as its type fails the row.
Expected<MemoryEntry> read_memory(const sqlite::Statement& row);

}  // namespace pelko::storage
