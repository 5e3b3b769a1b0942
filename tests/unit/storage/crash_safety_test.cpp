// A process killed without closing the store loses no committed row, and one
// killed in the middle of an upgrade leaves a file the next start completes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "store_test_support.hpp"

namespace pelko::storage::testing {
namespace {

// The crash writer helper running as a child, its output read from a pipe.
class CrashWriter {
 public:
  // The child's standard output becomes the pipe's write end, and the parent keeps only the read
  // end.
  explicit CrashWriter(std::vector<std::string> args) {
    int pipe_fds[2];
    EXPECT_EQ(pipe(pipe_fds), 0);
    child_ = fork();
    EXPECT_GE(child_, 0);
    if (child_ == 0) {
      dup2(pipe_fds[1], STDOUT_FILENO);
      close(pipe_fds[0]);
      close(pipe_fds[1]);
      // execv wants the program name first and a null pointer last. The other pointers lead into
      // args, which lives until the call.
      std::vector<char*> argv{const_cast<char*>(PELKO_CRASH_WRITER)};
      for (auto& arg : args)
        argv.push_back(arg.data());
      argv.push_back(nullptr);
      execv(PELKO_CRASH_WRITER, argv.data());
      // Reached only if execv failed. _exit skips the exit handlers and buffered output copied
      // from the test process.
      _exit(127);
    }
    // While the parent held this end open, read would never report end of file, and draining after
    // the kill would hang.
    close(pipe_fds[1]);
    output_ = pipe_fds[0];
  }
  ~CrashWriter() {
    // kill_now sets child_ to -1, so a child already killed is not signalled again under a process
    // id that may have been reused.
    if (child_ > 0) kill_now();
    close(output_);
  }

  // Reads until the output holds `lines` line feeds; false when the child
  // ended before.
  bool read_lines(std::size_t lines) {
    while (static_cast<std::size_t>(std::count(received_.begin(), received_.end(), '\n')) < lines) {
      if (!read_some()) return false;
    }
    return true;
  }

  // kill -9, then every line it had written before it died.
  void kill_now() {
    ASSERT_EQ(kill(child_, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child_, &status, 0), child_);
    child_ = -1;
    // A child that had already ended by itself can still be signalled until it is reaped, but its
    // status then shows a normal exit and fails here.
    ASSERT_TRUE(WIFSIGNALED(status));
    // Data already in the pipe outlives the writer, so the last lines are still read.
    while (read_some()) {
    }
  }

  const std::string& received() const { return received_; }

 private:
  // Returns false at end of file and on a read error alike.
  bool read_some() {
    char buffer[4096];
    const ssize_t got = read(output_, buffer, sizeof buffer);
    if (got <= 0) return false;
    received_.append(buffer, static_cast<std::size_t>(got));
    return true;
  }

  pid_t child_ = -1;
  int output_ = -1;
  std::string received_;
};

TEST(StoreCrashSafety, EveryCommittedReminderSurvivesSigkill) {
  TempDir dir;
  const auto path = dir.file("pelko.db");
  CrashWriter writer({path.string()});
  // Plenty of acknowledged rows, then kill mid-write.
  ASSERT_TRUE(writer.read_lines(300)) << "the writer ended early";
  writer.kill_now();

  auto store = open_store(path);
  ASSERT_TRUE(store);
  auto listed = store->list_reminders();
  ASSERT_TRUE(listed.has_value()) << listed.error();
  std::map<std::int64_t, std::string> stored;
  for (const auto& reminder : *listed)
    stored[reminder.id] = reminder.text;

  std::istringstream acknowledged(writer.received());
  std::int64_t id = 0;
  std::int64_t index = 0;
  std::size_t checked = 0;
  // Each line holds a reminder's id and its index, so "7 6" needs a stored row 7 with the text
  // "crash-6". Stored rows that were never printed are not an error, as the kill can fall between
  // the commit and the print.
  while (acknowledged >> id >> index) {
    ASSERT_TRUE(stored.contains(id)) << "reminder " << id << " was lost";
    EXPECT_EQ(stored[id], "crash-" + std::to_string(index));
    ++checked;
  }
  // Without this, output that failed to parse would end the loop early and pass unchecked.
  EXPECT_GE(checked, 300u);
}

TEST(StoreCrashSafety, UpgradeKilledDuringTheSearchBackfillIsRedoneAtTheNextStart) {
  constexpr int kMessages = 3000;
  TempDir dir;
  const auto path = dir.file("pelko.db");
  {
    auto db = raw_connection(path);
    // Only the first two steps run, which leaves an older schema holding messages that the search
    // index has yet to take in.
    for (std::int32_t step = 1; step <= 2; ++step)
      ASSERT_TRUE(run_migration_step(db, step));
    std::string fixture =
        "BEGIN; INSERT INTO conversations (id, title, created_at, updated_at, model) "
        "VALUES ('c1', 'Old chat', 1, 2, 'm');";
    for (int i = 0; i < kMessages; ++i) {
      fixture +=
          "INSERT INTO messages (id, conversation_id, role, content, created_at) VALUES ('m" +
          std::to_string(i) + "', 'c1', 'user', 'note number " + std::to_string(i) +
          " about oat milk', " + std::to_string(i) + ");";
    }
    // One transaction around all the inserts spares a commit for each of the 3000 messages.
    exec(db, fixture + "COMMIT;");
    exec(db, "PRAGMA journal_mode = WAL;");
  }

  CrashWriter upgrade({"--stop-in-backfill", path.string()});
  // The first line of output is the sign that the helper has reached the back-fill, so the kill
  // lands inside it.
  ASSERT_TRUE(upgrade.read_lines(1)) << "the upgrade ended without reaching the back-fill";
  upgrade.kill_now();

  auto store = open_store(path);
  ASSERT_TRUE(store);
  auto db = raw_connection(path);
  EXPECT_EQ(read_schema_version(db), kSchemaVersion);
  // The count must match exactly: rows kept from the killed attempt would push it above 3000, and
  // a skipped back-fill would leave it short.
  EXPECT_EQ(count(db, "SELECT count(*) FROM messages_fts"), kMessages);
  EXPECT_EQ(count(db, "SELECT count(*) FROM conversations_fts"), 1);
  // 2999 is the number in the last message inserted, so finding it shows that the index works up
  // to the end.
  auto found = store->search_chats("number 2999");
  ASSERT_TRUE(found.has_value()) << found.error();
  ASSERT_FALSE(found->empty());
}

}  // namespace
}  // namespace pelko::storage::testing
