// Child processes for tests: started, waited for and ended.
#include "support/child_process.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include "support/wait_until.hpp"

// Starts programs with fork and execv and collects their end by polling waitpid with WNOHANG, so
// that a deadline can end the wait. ChildProcess keeps one child: running() reaps it and stores
// its code, wait_for_exit() repeats running(), and the destructor kills the group before waiting.
// run_for_output() has its own fork and loop and takes the output through a temporary file.
extern char** environ;

namespace pelko::testing {
namespace {

// In a forked child: becomes the program, or ends with 127.
[[noreturn]] void exec_or_exit(std::vector<std::string> argv) {
  // The pointers refer to the strings in argv, which therefore has to live until execv; that call
  // returns only when it fails.
  std::vector<char*> args;
  for (auto& arg : argv)
    args.push_back(arg.data());
  args.push_back(nullptr);
  ::execv(args[0], args.data());
  ::_exit(127);
}

}  // namespace

ChildProcess::ChildProcess(std::vector<std::string> argv,
                           const std::map<std::string, std::optional<std::string>>& env) {
  pid_ = ::fork();
  if (pid_ == 0) {
    // Its own process group, so helper processes it starts end with it; and
    // no inherited test-runner pipes, which would keep the runner waiting.
    ::setpgid(0, 0);
    const int null_fd = ::open("/dev/null", O_RDWR);
    ::dup2(null_fd, STDIN_FILENO);
    if (std::getenv("PELKO_TEST_CHILD_OUTPUT") == nullptr) {
      ::dup2(null_fd, STDOUT_FILENO);
      ::dup2(null_fd, STDERR_FILENO);
    }
    for (const auto& [name, value] : env) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    exec_or_exit(argv);
  }
}

ChildProcess::~ChildProcess() {
  kill();  // the whole group, also when the leader has ended by itself
  wait_for_exit(pelko::testing::kDeadline);
}

// The first call after the child's end reaps it and keeps the code, since a pid can be reaped only
// once. An exit code stays as it is; signal 9 becomes 128 + 9 = 137.
bool ChildProcess::running() {
  if (pid_ <= 0 || status_) return false;
  int status = 0;
  const pid_t done = ::waitpid(pid_, &status, WNOHANG);
  if (done == pid_) {
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
  }
  // A waitpid error, -1, also counts as not running and leaves status_ empty.
  return done == 0;
}

std::optional<int> ChildProcess::wait_for_exit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (running()) {
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return status_;
}

void ChildProcess::kill(int signal) {
  // The negative pid addresses the group made by setpgid in the child. After a failed fork pid_ is
  // -1, which without the guard would signal process 1.
  if (pid_ > 0) ::kill(-pid_, signal);
}

std::optional<std::string> run_for_output(const std::vector<std::string>& argv,
                                          std::chrono::milliseconds timeout) {
  // mkstemp fills in the X's in place, so name is the real path afterwards.
  std::string name = (std::filesystem::temp_directory_path() / "pelko-output-XXXXXX").string();
  const int out = ::mkstemp(name.data());
  if (out < 0) return std::nullopt;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null_fd = ::open("/dev/null", O_RDWR);
    ::dup2(null_fd, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(null_fd, STDERR_FILENO);
    exec_or_exit(argv);
  }
  ::close(out);
  std::optional<std::string> output;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  pid_t done = 0;
  while (pid > 0 && (done = ::waitpid(pid, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Still 0 means the deadline passed with the child running. SIGKILL cannot be caught, so the
  // blocking waitpid then reaps it.
  if (done == 0 && pid > 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  } else if (done == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    std::ostringstream content;
    // An empty file sets the stream's failbit, but str() still gives "", so a silent success
    // differs from none.
    content << std::ifstream(name).rdbuf();
    output = std::move(content).str();
  }
  std::filesystem::remove(name);
  return output;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pelko-test-XXXXXX").string();
  path_ = ::mkdtemp(pattern.data());
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace pelko::testing
