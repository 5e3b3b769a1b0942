// A process killed without closing the store loses no committed row.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <sstream>

#include "store_test_support.hpp"

namespace pelko::storage::testing {
namespace {

TEST(StoreCrashSafety, EveryCommittedReminderSurvivesSigkill) {
  TempDir dir;
  const auto path = dir.file("pelko.db");
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(pipe_fds[1], STDOUT_FILENO);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    execl(PELKO_CRASH_WRITER, PELKO_CRASH_WRITER, path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipe_fds[1]);

  // Read acknowledged rows until there are plenty, then kill mid-write.
  std::string received;
  char buffer[4096];
  std::size_t lines = 0;
  while (lines < 300) {
    const ssize_t got = read(pipe_fds[0], buffer, sizeof buffer);
    ASSERT_GT(got, 0) << "the writer ended early";
    received.append(buffer, static_cast<std::size_t>(got));
    lines = static_cast<std::size_t>(std::count(received.begin(), received.end(), '\n'));
  }
  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  // Acknowledgements already in the pipe after our last read count too.
  ssize_t got;
  while ((got = read(pipe_fds[0], buffer, sizeof buffer)) > 0) {
    received.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipe_fds[0]);

  auto store = open_store(path);
  ASSERT_TRUE(store);
  auto listed = store->list_reminders();
  ASSERT_TRUE(listed.has_value()) << listed.error();
  std::map<std::int64_t, std::string> stored;
  for (const auto& reminder : *listed)
    stored[reminder.id] = reminder.text;

  std::istringstream acknowledged(received);
  std::int64_t id = 0;
  std::int64_t index = 0;
  std::size_t checked = 0;
  while (acknowledged >> id >> index) {
    ASSERT_TRUE(stored.contains(id)) << "reminder " << id << " was lost";
    EXPECT_EQ(stored[id], "crash-" + std::to_string(index));
    ++checked;
  }
  EXPECT_GE(checked, 300u);
}

}  // namespace
}  // namespace pelko::storage::testing
