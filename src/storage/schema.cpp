// The migration steps and how a file is brought to the current version.
#include "storage/schema.hpp"

#include <array>
#include <string_view>

namespace pelko::storage {
namespace {

constexpr std::string_view kStep1 = R"sql(
CREATE TABLE IF NOT EXISTS conversations (
    id TEXT PRIMARY KEY,
    title TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL,
    model TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS messages (
    id TEXT PRIMARY KEY,
    conversation_id TEXT NOT NULL,
    role TEXT NOT NULL,
    content TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    tokens INTEGER,
    attachments TEXT,
    tool_calls TEXT,
    FOREIGN KEY (conversation_id) REFERENCES conversations(id) ON DELETE CASCADE
);
CREATE INDEX IF NOT EXISTS idx_messages_conv ON messages(conversation_id, created_at);
PRAGMA user_version = 1;
)sql";

constexpr std::string_view kStep2 = R"sql(
CREATE TABLE IF NOT EXISTS audit_logs (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    timestamp INTEGER NOT NULL,
    tool_name TEXT NOT NULL,
    params_summary TEXT NOT NULL,
    status TEXT NOT NULL,
    error TEXT
);
CREATE TABLE IF NOT EXISTS reminders (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    text TEXT NOT NULL,
    due_time INTEGER NOT NULL,
    status TEXT NOT NULL DEFAULT 'pending',
    created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_audit_logs_time ON audit_logs(timestamp DESC);
CREATE INDEX IF NOT EXISTS idx_reminders_due ON reminders(status, due_time ASC);
PRAGMA user_version = 2;
)sql";

// Run one by one: on a file where a column already exists, its addition
// fails with "duplicate column name" and the others must still run.
constexpr std::array<std::string_view, 4> kStep3Columns = {
    "ALTER TABLE conversations ADD COLUMN pinned INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE conversations ADD COLUMN draft TEXT NOT NULL DEFAULT ''",
    "ALTER TABLE messages ADD COLUMN version_index INTEGER DEFAULT 1",
    "ALTER TABLE messages ADD COLUMN versions TEXT DEFAULT ''",
};

constexpr std::string_view kStep3Tables = R"sql(
CREATE VIRTUAL TABLE IF NOT EXISTS messages_fts USING fts5(
    content,
    conversation_id UNINDEXED,
    message_id UNINDEXED
);
CREATE VIRTUAL TABLE IF NOT EXISTS conversations_fts USING fts5(
    title,
    conversation_id UNINDEXED
);
CREATE TABLE IF NOT EXISTS memories (
    id TEXT PRIMARY KEY,
    kind TEXT NOT NULL,
    text TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL,
    source TEXT NOT NULL,
    pinned INTEGER NOT NULL DEFAULT 0,
    deleted_at INTEGER
);
CREATE TABLE IF NOT EXISTS memory_embeddings (
    memory_id TEXT PRIMARY KEY,
    vector BLOB NOT NULL,
    model_id TEXT NOT NULL,
    dimension INTEGER NOT NULL,
    FOREIGN KEY (memory_id) REFERENCES memories(id) ON DELETE CASCADE
);
CREATE VIRTUAL TABLE IF NOT EXISTS memories_fts USING fts5(
    text,
    memory_id UNINDEXED,
    kind UNINDEXED
);
CREATE INDEX IF NOT EXISTS idx_memories_kind ON memories(kind, deleted_at);
CREATE INDEX IF NOT EXISTS idx_memories_pinned ON memories(pinned DESC, updated_at DESC);
)sql";

// A back-fill statement that fails is passed over: the step still commits
// with its version, so the rows are never indexed twice by a second run.
constexpr std::array<std::string_view, 2> kStep3Backfill = {
    "INSERT OR IGNORE INTO messages_fts(content, conversation_id, message_id) "
    "SELECT content, conversation_id, id FROM messages",
    "INSERT OR IGNORE INTO conversations_fts(title, conversation_id) "
    "SELECT title, id FROM conversations",
};

constexpr std::string_view kStep3Version = "PRAGMA user_version = 3";

constexpr std::string_view kStep4 = R"sql(
CREATE TABLE IF NOT EXISTS app_settings (
    key TEXT PRIMARY KEY,
    val TEXT NOT NULL
);
PRAGMA user_version = 4;
)sql";

constexpr std::string_view kDuplicateColumn = "duplicate column name";

Expected<void> run_step3(sqlite::Connection& connection) {
  for (auto statement : kStep3Columns) {
    auto added = connection.execute(statement);
    // Only an existing column is harmless. Any other failure (a busy or
    // read-only file, a full disk) must fail the step, or the version would
    // move on and the column would be missing for good.
    if (!added && !added.error().starts_with(kDuplicateColumn)) return added;
  }
  if (auto created = connection.execute_batch(kStep3Tables); !created) return created;
  for (auto statement : kStep3Backfill) {
    auto filled = connection.execute(statement);
    // A failure that ended the whole transaction (a full disk) fails the
    // step; raising the version now would commit it on its own.
    if (!filled && sqlite3_get_autocommit(connection.handle()) != 0) return filled;
  }
  return connection.execute(kStep3Version);
}

Expected<void> run_step_statements(sqlite::Connection& connection, std::int32_t step) {
  switch (step) {
    case 1:
      return connection.execute_batch(kStep1);
    case 2:
      return connection.execute_batch(kStep2);
    case 3:
      return run_step3(connection);
    case 4:
      return connection.execute_batch(kStep4);
    default:
      return fail("no migration step " + std::to_string(step));
  }
}

}  // namespace

std::int32_t read_schema_version(sqlite::Connection& connection) {
  auto row = connection.query_row<std::int32_t>("PRAGMA user_version;");
  return row ? std::get<0>(*row) : 0;
}

Expected<void> run_migration_step(sqlite::Connection& connection, std::int32_t step) {
  // IMMEDIATE: the write lock is taken (waiting out the busy timeout) before
  // the version is read, so two starts never both run the same step.
  if (auto began = connection.execute("BEGIN IMMEDIATE"); !began) return began;
  auto done = read_schema_version(connection) < step ? run_step_statements(connection, step)
                                                     : Expected<void>{};
  if (done) done = connection.execute("COMMIT");
  if (!done) (void)connection.execute("ROLLBACK");
  return done;
}

Expected<void> migrate(sqlite::Connection& connection) {
  if (read_schema_version(connection) >= kSchemaVersion) return {};
  for (std::int32_t step = 1; step <= kSchemaVersion; ++step) {
    if (auto done = run_migration_step(connection, step); !done) return done;
  }
  return {};
}

}  // namespace pelko::storage
