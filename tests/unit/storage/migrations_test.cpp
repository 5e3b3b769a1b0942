// Opening a file and migrating its schema from every earlier version.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "store_test_support.hpp"

namespace pelko::storage::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Tables, virtual tables and indexes, without FTS shadow tables, SQLite's own
// tables and automatic indexes.
std::vector<std::string> object_names(sqlite::Connection& db, const std::string& type) {
  // In LIKE, "_" stands for any one character, so the second pattern needs at least one more
  // character after "_fts". It drops names such as messages_fts_data but keeps messages_fts
  // itself.
  auto statement = db.prepare(
      "SELECT name FROM sqlite_master WHERE type = ?1 AND name NOT LIKE 'sqlite_%' "
      "AND name NOT LIKE '%_fts_%' ORDER BY name");
  EXPECT_TRUE(statement.has_value());
  EXPECT_TRUE(statement->bind_all(type).has_value());
  return sqlite::collect_rows<std::string>(
      *statement, [](const sqlite::Statement& row) { return row.column<std::string>(0); });
}

// "name type notnull default pk" per column, in table order.
std::vector<std::string> columns(sqlite::Connection& db, const std::string& table) {
  auto statement = db.prepare(
      "SELECT name, type, \"notnull\", COALESCE(dflt_value, '-'), pk "
      "FROM pragma_table_info(?1)");
  EXPECT_TRUE(statement.has_value());
  EXPECT_TRUE(statement->bind_all(table).has_value());
  return sqlite::collect_rows<std::string>(
      *statement, [](const sqlite::Statement& row) -> Expected<std::string> {
        auto v = row.row<std::string, std::string, std::int64_t, std::string, std::int64_t>();
        if (!v) return fail(v.error());
        auto& [name, type, notnull, dflt, pk] = *v;
        return name + " " + type + " " + std::to_string(notnull) + " " + dflt + " " +
               std::to_string(pk);
      });
}

// sqlite_master keeps a CREATE statement's text as it was written, so line breaks and indentation
// are evened out before comparing. For example, "fts5(\n  content" becomes "fts5( content".
std::string squeeze_spaces(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool space = c == ' ' || c == '\n' || c == '\t';
    // Drops a blank at the very start or after another blank, so a run of them leaves just one.
    if (space && (out.empty() || out.back() == ' ')) continue;
    out += space ? ' ' : c;
  }
  return out;
}

// Everything that defines the schema, for comparing files migrated by
// different paths.
std::string inventory(sqlite::Connection& db) {
  std::string out;
  for (const auto& type : {"table", "index"}) {
    for (const auto& name : object_names(db, type)) {
      out += std::string(type) + " " + name + "\n";
      // Ordinary tables are compared by their columns and not by their SQL, because a column added
      // with ALTER TABLE leaves a different text from one that was in the CREATE statement.
      for (const auto& column : columns(db, name))
        out += "  " + column + "\n";
      auto row = db.query_row<std::string>("SELECT sql FROM sqlite_master WHERE name = ?1", name);
      // The column list doesn't show which columns an index covers or which full-text columns are
      // UNINDEXED, so for these the statement itself is compared. If it can't be read, the error
      // text takes its place and makes the comparison fail.
      if (std::string(type) == "index" || name.ends_with("_fts")) {
        out += "  " + squeeze_spaces(row ? std::get<0>(*row) : row.error()) + "\n";
      }
      // Index names have no foreign keys and simply give no rows here.
      auto fks = db.prepare(
          "SELECT \"table\" || '.' || \"to\" || ' ' || on_delete FROM pragma_foreign_key_list(?1)");
      if (fks && fks->bind_all(name)) {
        for (const auto& fk : sqlite::collect_rows<std::string>(
                 *fks, [](const sqlite::Statement& r) { return r.column<std::string>(0); })) {
          out += "  fk " + fk + "\n";
        }
      }
    }
  }
  return out;
}

std::int32_t version_of(const std::filesystem::path& path) {
  auto db = raw_connection(path);
  return read_schema_version(db);
}

// A file as a build that stopped at version `version` left it.
void make_file_at_version(const std::filesystem::path& path, std::int32_t version) {
  // Runs the store's own migration steps from 1 up to the version, so the file has the schema
  // those steps really build. Version 0 runs none and leaves a file without tables.
  auto db = raw_connection(path);
  for (std::int32_t step = 1; step <= version; ++step) {
    auto done = run_migration_step(db, step);
    ASSERT_TRUE(done.has_value()) << done.error();
  }
}

// The reference that migrated files are compared with. The locals are destroyed in reverse order,
// so both connections close before the directory goes away.
std::string fresh_inventory() {
  TempDir dir;
  auto store = open_store(dir.file("pelko.db"));
  auto db = raw_connection(dir.file("pelko.db"));
  return inventory(db);
}

TEST(StoreOpen, NewFileHasTheWholeSchemaInWalModeAtVersion4) {
  TempDir dir;
  const auto path = dir.file("a/b/pelko.db");  // parents do not exist yet
  auto store = open_store(path);
  ASSERT_TRUE(store);
  auto db = raw_connection(path);

  EXPECT_EQ(read_schema_version(db), 4);
  // WAL mode is recorded in the file, which is why a second connection sees it too.
  EXPECT_EQ(std::get<0>(*db.query_row<std::string>("PRAGMA journal_mode")), "wal");
  EXPECT_THAT(
      object_names(db, "table"),
      ElementsAre("app_settings", "audit_logs", "conversations", "conversations_fts", "memories",
                  "memories_fts", "memory_embeddings", "messages", "messages_fts", "reminders"));
  EXPECT_THAT(object_names(db, "index"),
              ElementsAre("idx_audit_logs_time", "idx_memories_kind", "idx_memories_pinned",
                          "idx_messages_conv", "idx_reminders_due"));
  // "pinned INTEGER 1 0 0" reads as NOT NULL, default 0, not part of the key. The id shows 0 for
  // NOT NULL because SQLite doesn't imply that constraint for a TEXT primary key.
  EXPECT_THAT(columns(db, "conversations"),
              ElementsAre("id TEXT 0 - 1", "title TEXT 1 - 0", "created_at INTEGER 1 - 0",
                          "updated_at INTEGER 1 - 0", "model TEXT 1 - 0", "pinned INTEGER 1 0 0",
                          "draft TEXT 1 '' 0"));
  EXPECT_THAT(columns(db, "messages"),
              ElementsAre("id TEXT 0 - 1", "conversation_id TEXT 1 - 0", "role TEXT 1 - 0",
                          "content TEXT 1 - 0", "created_at INTEGER 1 - 0", "tokens INTEGER 0 - 0",
                          "attachments TEXT 0 - 0", "tool_calls TEXT 0 - 0",
                          "version_index INTEGER 0 1 0", "versions TEXT 0 '' 0"));
  EXPECT_THAT(columns(db, "reminders"),
              ElementsAre("id INTEGER 0 - 1", "text TEXT 1 - 0", "due_time INTEGER 1 - 0",
                          "status TEXT 1 'pending' 0", "created_at INTEGER 1 - 0"));
  // Full-text columns have no declared type, hence the two spaces after each name.
  EXPECT_THAT(columns(db, "messages_fts"),
              ElementsAre("content  0 - 0", "conversation_id  0 - 0", "message_id  0 - 0"));
  // UNINDEXED columns are stored with the row but not searched, so a query can't match on an id.
  // The cascades remove dependent rows together with their parent.
  const std::string all = inventory(db);
  EXPECT_THAT(all, HasSubstr("fk conversations.id CASCADE"));
  EXPECT_THAT(all, HasSubstr("fk memories.id CASCADE"));
  EXPECT_THAT(all, HasSubstr("fts5( content, conversation_id UNINDEXED, message_id UNINDEXED )"));
  EXPECT_THAT(all, HasSubstr("fts5( title, conversation_id UNINDEXED )"));
  EXPECT_THAT(all, HasSubstr("fts5( text, memory_id UNINDEXED, kind UNINDEXED )"));
}

// Data written at each earlier version survives, gains the new columns'
// defaults, and is indexed for full-text search exactly once.
struct FromVersion {
  // Also becomes part of the test's name, so it may contain only letters, digits and underscores.
  const char* name;
  std::int32_t version;       // user_version the file records
  std::int32_t built_to;      // migration steps the file went through
  const char* extra_fixture;  // run after the steps, before opening
};

// GoogleTest finds this function through the type's namespace. Without it, a failure message would
// show the raw bytes of the struct.
void PrintTo(const FromVersion& from, std::ostream* out) {
  *out << from.name;
}

class StoreMigration : public ::testing::TestWithParam<FromVersion> {};

TEST_P(StoreMigration, ReachesTheSameSchemaKeepingData) {
  const FromVersion& from = GetParam();
  TempDir dir;
  const auto path = dir.file("pelko.db");
  make_file_at_version(path, from.built_to);
  {
    // The block closes this connection before the store opens the file. Each insert is guarded by
    // built_to because its tables exist only from that step on.
    auto db = raw_connection(path);
    if (from.built_to >= 1) {
      exec(db,
           "INSERT INTO conversations (id, title, created_at, updated_at, model) "
           "VALUES ('c1', 'Shopping list', 1, 2, 'm');"
           "INSERT INTO messages (id, conversation_id, role, content, created_at) "
           "VALUES ('m1', 'c1', 'user', 'buy oat milk', 5);");
    }
    if (from.built_to >= 2) {
      exec(db, "INSERT INTO reminders (text, due_time, created_at) VALUES ('stretch', 60, 7);");
    }
    if (from.built_to >= 3) {
      // What the version 3 back-fill or save_message would have written.
      exec(db,
           "INSERT INTO messages_fts(content, conversation_id, message_id) "
           "VALUES ('buy oat milk', 'c1', 'm1');"
           "INSERT INTO conversations_fts(title, conversation_id) VALUES ('Shopping list', 'c1');");
    }
    exec(db, from.extra_fixture);
    // Comes last so that it has the final say over the recorded version, which need not match the
    // steps that were run: the negative case records -7 on a file without tables.
    exec(db, "PRAGMA user_version = " + std::to_string(from.version));
  }

  auto store = open_store(path);
  ASSERT_TRUE(store);
  auto db = raw_connection(path);
  EXPECT_EQ(read_schema_version(db), std::max(from.version, kSchemaVersion));
  // Whatever the starting point, the result must equal a newly created file, down to column order
  // and defaults.
  EXPECT_EQ(inventory(db), fresh_inventory());

  if (from.built_to >= 1) {
    auto conversation = db.query_row<std::string, std::int64_t, std::string>(
        "SELECT title, pinned, draft FROM conversations WHERE id = 'c1'");
    ASSERT_TRUE(conversation.has_value()) << conversation.error();
    // The row was written without pinned and draft, so it must come out with their defaults, 0 and
    // an empty string.
    EXPECT_EQ(*conversation, std::make_tuple(std::string("Shopping list"), 0, std::string()));
    auto message = db.query_row<std::string, std::int64_t, std::string>(
        "SELECT content, version_index, versions FROM messages WHERE id = 'm1'");
    ASSERT_TRUE(message.has_value()) << message.error();
    EXPECT_EQ(*message, std::make_tuple(std::string("buy oat milk"), 1, std::string()));
    // MATCH goes through the search index, so this proves that the words were indexed and not
    // merely that the row is there.
    EXPECT_EQ(count(db,
                    "SELECT count(*) FROM messages_fts WHERE messages_fts MATCH 'oat' "
                    "AND message_id = 'm1' AND conversation_id = 'c1'"),
              1);
    // The total catches a row indexed twice, for example if a version 3 file that already has its
    // full-text rows were filled again.
    EXPECT_EQ(count(db, "SELECT count(*) FROM messages_fts"), 1);
    // The default tokenizer ignores case, so "shopping" finds "Shopping list".
    EXPECT_EQ(count(db,
                    "SELECT count(*) FROM conversations_fts WHERE conversations_fts MATCH "
                    "'shopping' AND conversation_id = 'c1'"),
              1);
    EXPECT_EQ(count(db, "SELECT count(*) FROM conversations_fts"), 1);
  }
  if (from.built_to >= 2) {
    auto reminders = store->list_reminders();
    ASSERT_TRUE(reminders.has_value());
    ASSERT_EQ(reminders->size(), 1u);
    EXPECT_EQ((*reminders)[0].text, "stretch");
  }
}

// In v2_with_pinned the file already has a column that the migration would add, so the addition
// fails as a duplicate and the migration must carry on regardless. The version 0 and -7 cases both
// start from a file without tables and go through each step.
INSTANTIATE_TEST_SUITE_P(
    EachEarlierVersion, StoreMigration,
    ::testing::Values(FromVersion{"v0_empty_file", 0, 0, ""}, FromVersion{"v1", 1, 1, ""},
                      FromVersion{"v2", 2, 2, ""},
                      FromVersion{"v2_with_pinned", 2, 2,
                                  "ALTER TABLE conversations ADD COLUMN pinned INTEGER NOT NULL "
                                  "DEFAULT 0;"},
                      FromVersion{"v3", 3, 3, ""},
                      FromVersion{"negative_version_empty_file", -7, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoreOpen, VersionAboveCurrentIsOpenedUnchanged) {
  TempDir dir;
  const auto path = dir.file("pelko.db");
  // Stopping at step 3 leaves app_settings out, so its absence after the open shows that no step
  // ran on a file whose version is above the current one.
  make_file_at_version(path, 3);
  {
    auto db = raw_connection(path);
    exec(db, "PRAGMA user_version = 9");
  }
  auto store = open_store(path);
  ASSERT_TRUE(store);
  auto db = raw_connection(path);
  EXPECT_EQ(read_schema_version(db), 9);
  EXPECT_THAT(object_names(db, "table"), ::testing::Not(::testing::Contains("app_settings")));
}

TEST(StoreOpen, ReopeningRunsNoStep) {
  TempDir dir;
  const auto path = dir.file("pelko.db");
  { auto first = open_store(path); }
  {
    auto db = raw_connection(path);
    // Steps are chosen by the recorded version alone, not by looking at what the file contains.
    // Objects dropped from an up-to-date file therefore stay missing after a reopen.
    exec(db, "DROP TABLE app_settings; DROP INDEX idx_messages_conv;");
  }
  auto second = open_store(path);
  ASSERT_TRUE(second);
  auto db = raw_connection(path);
  EXPECT_THAT(object_names(db, "table"), ::testing::Not(::testing::Contains("app_settings")));
  EXPECT_THAT(object_names(db, "index"), ::testing::Not(::testing::Contains("idx_messages_conv")));
}

// A step that fails part-way fails the open, keeps the version it had, and
// runs again from its start once the blocker is gone.
struct Blocker {
  const char* name;
  const char* install;  // on a version 2 file
  const char* error;
  // Must bring the file back to what step 2 left, as the final comparison covers the whole schema.
  const char* remove;
};

void PrintTo(const Blocker& blocker, std::ostream* out) {
  *out << blocker.name;
}

class StoreMigrationBlocked : public ::testing::TestWithParam<Blocker> {};

TEST_P(StoreMigrationBlocked, FailsThenSucceedsOnceTheBlockerIsRemoved) {
  const Blocker& blocker = GetParam();
  TempDir dir;
  const auto path = dir.file("pelko.db");
  make_file_at_version(path, 2);
  {
    auto db = raw_connection(path);
    exec(db, blocker.install);
  }

  auto failed = StorageManager::open(path);
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error(), blocker.error);
  // The version has to stay at 2. Had it moved on, the next open would skip step 3 and its changes
  // would never be made.
  EXPECT_EQ(version_of(path), 2);

  {
    auto db = raw_connection(path);
    exec(db, blocker.remove);
  }
  auto store = open_store(path);
  ASSERT_TRUE(store);
  auto db = raw_connection(path);
  EXPECT_EQ(read_schema_version(db), 4);
  // Anything left over from the failed attempt would show up here as a difference, or would have
  // made the second run fail.
  EXPECT_EQ(inventory(db), fresh_inventory());
}

// Tables and indexes share one set of names in SQLite, so a table can block the creation of an
// index. In the second case, dropping messages also drops its index, which is why the removal
// script creates both again.
INSTANTIATE_TEST_SUITE_P(
    Step3, StoreMigrationBlocked,
    ::testing::Values(
        // The schema batch stops at its sixth statement; the five before are
        // rolled back with it.
        Blocker{"batch_stops_part_way", "CREATE TABLE idx_memories_kind (x);",
                "there is already a table named idx_memories_kind",
                "DROP TABLE idx_memories_kind;"},
        // A column addition that fails for another reason than an existing
        // column must not be skipped: the version would move on without it.
        Blocker{"column_addition_fails",
                "DROP TABLE messages; CREATE VIEW messages AS SELECT 1 AS id;",
                "Cannot add a column to a view",
                "DROP VIEW messages;"
                "CREATE TABLE messages (id TEXT PRIMARY KEY, conversation_id TEXT NOT NULL, "
                "role TEXT NOT NULL, content TEXT NOT NULL, created_at INTEGER NOT NULL, "
                "tokens INTEGER, attachments TEXT, tool_calls TEXT, "
                "FOREIGN KEY (conversation_id) REFERENCES conversations(id) ON DELETE CASCADE);"
                "CREATE INDEX idx_messages_conv ON messages(conversation_id, created_at);"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StoreOpen, FileThatIsNotADatabaseFailsWithSqlitesMessage) {
  TempDir dir;
  const auto path = dir.file("pelko.db");
  // The content matters, because an empty file would be accepted as a new database. The temporary
  // stream closes at the end of the statement, so the bytes are on file before the open.
  std::ofstream(path) << std::string(4096, 'x');
  auto store = StorageManager::open(path);
  ASSERT_FALSE(store.has_value());
  EXPECT_EQ(store.error(), "file is not a database");
}

TEST(StoreOpen, ParentThatIsARegularFileFailsWithTheSystemsMessage) {
  TempDir dir;
  std::ofstream(dir.file("plain")) << "x";
  // The missing directory "sub" would have to be created beneath a regular file, which the system
  // refuses. The error therefore comes from creating the parents, before SQLite is involved, and
  // 20 is the system's number for "Not a directory".
  auto store = StorageManager::open(dir.file("plain/sub/pelko.db"));
  ASSERT_FALSE(store.has_value());
  EXPECT_EQ(store.error(), "Not a directory (os error 20)");
}

}  // namespace
}  // namespace pelko::storage::testing
